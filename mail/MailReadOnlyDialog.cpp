// MailReadOnlyDialog: menu entry n (from 1) stands for attachment text n-1.
#include "mail/MailReadOnlyDialog.h"

#include "mail/MailServer.h"
#include "mail/MailWindowTools.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FixedImage.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuButton.h"
#include "platform/ui/MultiLineEdit.h"
#include "platform/ui/PopupMenu.h"

namespace qk {

// The attach button starts disabled, and its select handler records the id of the chosen entry.
MailReadOnlyDialog::MailReadOnlyDialog(Window* parent, MailServer& server)
    : ModalDialog(parent, *server.GetResMgr(), DLG_MAIL_READONLY), m_server(server)
{
    m_attach = GetControl<MenuButton>(BTN_ATTACH);
    m_receivers = GetControl<ListBox>(LB_RECEIVERS);
    m_subject = GetControl<Edit>(ED_SUBJECT);
    m_priority = GetControl<Edit>(ED_PRIORITY);
    m_receipt = GetControl<FixedImage>(IMG_RECEIPT);
    m_body = GetControl<MultiLineEdit>(ED_BODY);
    m_sender = GetControl<GroupBox>(GB_SENDER);
    if (m_attach) {
        m_attach->SetSelectHdl(Hdl::Make<&MailReadOnlyDialog::AttachSelectHdl>(this));
        m_attach->Disable();
    }
}

MailReadOnlyDialog::~MailReadOnlyDialog()
{
    // The popup is taken off the button before the members, m_attachMenu among them, are
    // destroyed.
    if (m_attach)
        m_attach->SetPopupMenu(nullptr);
}

void MailReadOnlyDialog::SetPriority(MailPriority priority)
{
    // Only priorities from MAILPRIO_HIGH to MAILPRIO_LOW are shown. The text id is
    // STR_MAIL_PRIORITY0 plus the priority's value, and a missing string shows as empty.
    if (!m_priority || priority < MAILPRIO_HIGH || priority > MAILPRIO_LOW)
        return;
    m_priority->SetText(
        m_server.GetResMgr()->GetString(STR_MAIL_PRIORITY0 + uint32_t(priority)).value_or(""));
}

void MailReadOnlyDialog::SetReceipt(bool requested)
{
    if (!m_receipt)
        return;
    Bitmap bmp;
    if (auto image =
            m_server.GetResMgr()->GetImage(requested ? BMP_MAIL_RECEIPT : BMP_MAIL_NORECEIPT))
        bmp.Read(image->path);
    // The bitmap is set even when the image resource is missing, which leaves an empty image in
    // the control.
    m_receipt->SetImage(bmp);
}

void MailReadOnlyDialog::SetSenderName(const String& name)
{
    if (m_sender)
        m_sender->SetText(MailSenderTitle(*m_server.GetResMgr(), name));
}

void MailReadOnlyDialog::AppendAttach(const String& file, const String& name, bool useName)
{
    if (!m_attach)
        return;
    // Each call adds one menu entry and one text together, so text i belongs to menu entry i+1.
    // GetAttachFileName depends on this pairing.
    AppendAttachEntry(*m_attach, m_attachMenu, name);
    m_attachTexts.push_back(useName ? name : file);
}

String MailReadOnlyDialog::GetAttachFileName() const
{
    // Id 0 or an id past the texts gives empty. Otherwise id n maps to index n-1; the second
    // entry, id 2, reads m_attachTexts[1].
    if (m_chosen == 0 || m_chosen > m_attachTexts.size())
        return {};
    return m_attachTexts[m_chosen - 1];
}

long MailReadOnlyDialog::AttachSelectHdl(MenuButton* button)
{
    // The id is stored before the link runs, so a handler reading GetAttachFileName sees this
    // choice.
    m_chosen = button->GetCurItemId();
    m_selectLink.Call(this);
    return 0;
}

} // namespace qk
