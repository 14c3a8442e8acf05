// MailDialog: the compose dialog's handlers. The receiver entries and the
// lines of the receivers list are kept in step: line n shows entry n.
#include "mail/MailDialog.h"

#include "mail/MailServer.h"
#include "mail/MailWindowTools.h"
#include "mail/OutgoingMail.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuButton.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/MultiLineEdit.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"

#include <array>

namespace qk {

String MailRolePrefix(std::optional<MailReceiverRole> role)
{
    // No role, or a role other than TO, CC or BCC, gives no prefix, so the line shows the bare
    // address.
    if (!role)
        return {};
    switch (*role) {
    case MAILRCV_TO: return "TO:";
    case MAILRCV_CC: return "CC:";
    case MAILRCV_BCC: return "BCC:";
    default: return {};
    }
}

MailDialog::MailDialog(Window* parent, MailServer* server, OutgoingMail& mail)
    : ModalDialog(parent, *server->GetResMgr(), DLG_MAIL_COMPOSE), m_server(server), m_mail(mail)
{
    m_ok = GetControl<PushButton>(BTN_OK);
    m_addressBook = GetControl<PushButton>(BTN_ADDRESSBOOK);
    m_attach = GetControl<MenuButton>(BTN_ATTACH);
    m_subject = GetControl<Edit>(ED_SUBJECT);
    m_receiverList = GetControl<ListBox>(LB_RECEIVERS);
    m_body = GetControl<MultiLineEdit>(ED_BODY);
    m_sender = GetControl<GroupBox>(GB_SENDER);
    m_prio[0] = GetControl<RadioButton>(RB_PRIO0);
    m_prio[1] = GetControl<RadioButton>(RB_PRIO1);
    m_prio[2] = GetControl<RadioButton>(RB_PRIO2);
    m_receipt = GetControl<CheckBox>(CB_RECEIPT);
    if (!m_ok || !m_addressBook || !m_attach || !m_subject || !m_receiverList || !m_body ||
        !m_sender || !m_prio[0] || !m_prio[1] || !m_prio[2] || !m_receipt)
        return;
    m_ok->SetClickHdl(Hdl::Make<&MailDialog::OKHdl>(this));
    if (auto* cancel = GetControl<PushButton>(BTN_CANCEL))
        cancel->SetClickHdl(Hdl::Make<&MailDialog::CancelHdl>(this));
    m_addressBook->SetClickHdl(Hdl::Make<&MailDialog::AddressHdl>(this));
    InitControls();
    // The attach button is disabled when InitControls appended no attachment names.
    if (!m_attachMenu || m_attachMenu->GetItemCount() == 0)
        m_attach->Disable();
}

MailDialog::~MailDialog()
{
    // Detaches the popup menu so the button keeps no reference to it once the dialog goes.
    if (m_attach)
        m_attach->SetPopupMenu(nullptr);
}

void MailDialog::InitControls()
{
    const MailPriority prio = m_mail.GetPriority();
    // Radio button n stands for priority n, matching GetPriority. An out-of-range priority checks
    // no button, and GetPriority then reports LOW.
    if (prio >= MAILPRIO_HIGH && prio <= MAILPRIO_LOW)
        m_prio[prio]->Check();
    m_subject->SetText(m_mail.GetSubject());
    m_body->SetText(m_mail.GetBody());
    m_receipt->Check(m_mail.IsReceiptRequested());
    SetSenderName(m_server->GetUser());
    for (uint16_t n = 0; n < m_mail.GetAttachCount(); ++n)
        AppendAttach(m_mail.GetAttachName(n));
    for (uint16_t n = 0; n < m_mail.GetReceiverCount(); ++n) {
        MailReceiverEntry entry{m_mail.GetReceiverName(n), std::nullopt};
        const MailReceiverRole role = m_mail.GetReceiverRole(n);
        // Other roles become no role: the line shows without a prefix, and OK writes the receiver
        // back as MAILRCV_NONE.
        if (role == MAILRCV_TO || role == MAILRCV_CC || role == MAILRCV_BCC)
            entry.role = role;
        m_receiverList->InsertEntry(MailRolePrefix(entry.role) + entry.address);
        m_receivers.push_back(std::move(entry));
    }
    // OK is enabled only while there is at least one receiver.
    m_ok->Enable(!m_receivers.empty());
    if (m_subject->GetText().empty())
        m_subject->GrabFocus();
    else
        m_addressBook->GrabFocus();
}

MailPriority MailDialog::GetPriority() const
{
    if (m_prio[0] && m_prio[0]->IsChecked())
        return MAILPRIO_HIGH;
    if (m_prio[1] && m_prio[1]->IsChecked())
        return MAILPRIO_NORMAL;
    // Reached when neither of the first two buttons is checked, including when no button is
    // checked.
    return MAILPRIO_LOW;
}

void MailDialog::SetSenderName(const String& name)
{
    if (m_sender)
        m_sender->SetText(MailSenderTitle(*m_server->GetResMgr(), name));
}

void MailDialog::AppendAttach(const String& name)
{
    if (m_attach)
        AppendAttachEntry(*m_attach, m_attachMenu, name);
}

void MailDialog::HideControls(uint8_t mask)
{
    static constexpr std::array<std::pair<uint8_t, std::array<uint16_t, 4>>, 6> GROUPS = {{
        {HIDE_RECEIVERS, {BTN_ADDRESSBOOK, FT_RECEIVERS, LB_RECEIVERS}},
        {HIDE_SUBJECT, {FT_SUBJECT, ED_SUBJECT}},
        {HIDE_BODY, {FT_BODY, ED_BODY}},
        {HIDE_PRIORITY, {RB_PRIO0, RB_PRIO1, RB_PRIO2, GB_PRIO}},
        {HIDE_RECEIPT, {CB_RECEIPT, GB_RECEIPT}},
        {HIDE_ATTACH, {BTN_ATTACH}},
    }};
    for (const auto& [bit, ids] : GROUPS)
        if (mask & bit)
            for (uint16_t id : ids)
                if (Control* c = id ? GetControl(id) : nullptr)
                    c->Hide();
}

long MailDialog::OKHdl(PushButton*)
{
    m_mail.SetSubject(m_subject->GetText());
    m_mail.SetBody(m_body->GetText());
    m_mail.SetPriority(GetPriority());
    m_mail.SetReceiptRequested(m_receipt->IsChecked());
    // The mail's receivers are replaced wholesale by the entries, in list order.
    m_mail.ClearReceiver();
    for (const MailReceiverEntry& e : m_receivers)
        m_mail.AddReceiver(e.address, e.role.value_or(MAILRCV_NONE));
    EndDialog(RET_OK);
    return 0;
}

long MailDialog::CancelHdl(PushButton*)
{
    // The question is asked only when there is both a subject and a receiver. Any answer but Yes
    // keeps the dialog open.
    if (!m_subject->GetText().empty() && m_receiverList->GetEntryCount() > 0) {
        QueryBox box(this, WB_YES_NO | WB_DEF_NO,
                     m_server->GetResMgr()->GetString(QUERY_MAIL_DISCARD).value_or(String()));
        if (box.Execute() != RET_YES)
            return 0;
    }
    EndDialog(RET_CANCEL);
    return 0;
}

long MailDialog::AddressHdl(PushButton*)
{
    String text;
    // Builds the ';'-separated "TO:a;CC:b" form that the address dialog's lines use. The trailing
    // ';' is removed below.
    for (const MailReceiverEntry& e : m_receivers)
        text += MailRolePrefix(e.role) + e.address + ";";
    if (!text.empty())
        text.pop_back();
    // What is shown always matches what OK would send: the receivers are
    // taken from the address dialog's answer alone.
    m_receivers.clear();
    m_receiverList->Clear();
    m_ok->Disable();
    const String result = m_server->GetAddresses(this, text);
    // An empty answer leaves the list empty and OK disabled.
    if (result.empty())
        return 0;
    size_t start = 0;
    // At start == size, the find yields the end, the empty part is skipped, and start moves past
    // the end. Empty parts are skipped throughout.
    while (start <= result.size()) {
        size_t end = result.find(';', start);
        if (end == String::npos)
            end = result.size();
        if (end > start)
            AddReceiverLine(result.substr(start, end - start));
        start = end + 1;
    }
    m_ok->Enable(!m_receivers.empty());
    if (m_ok->IsEnabled())
        m_ok->GrabFocus();
    return 0;
}

void MailDialog::AddReceiverLine(const String& item)
{
    MailReceiverEntry entry;
    // The text before the first ':' is the role. An unknown prefix gives no role but is still cut
    // from the address. The address runs to a second ':' if there is one. For example, "TO:jo at
    // Sales" gives role TO and address "jo at Sales", while "X:a:b" gives no role and address "a".
    const size_t colon = item.find(':');
    if (colon == String::npos) {
        entry.address = item;
    } else {
        const String prefix = item.substr(0, colon);
        if (prefix == "TO")
            entry.role = MAILRCV_TO;
        else if (prefix == "CC")
            entry.role = MAILRCV_CC;
        else if (prefix == "BCC")
            entry.role = MAILRCV_BCC;
        const size_t second = item.find(':', colon + 1);
        entry.address =
            item.substr(colon + 1, second == String::npos ? String::npos : second - colon - 1);
    }
    // A line with a role shows the item as given. Otherwise only the address is shown, which
    // matches the empty prefix that MailRolePrefix gives such entries.
    m_receiverList->InsertEntry(entry.role ? item : entry.address);
    m_receivers.push_back(std::move(entry));
}

} // namespace qk
