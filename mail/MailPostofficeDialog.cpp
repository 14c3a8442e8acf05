// MailPostofficeDialog: the host's addresses in case-insensitive order, OK
// only with a non-blank address, and Return to end the dialog.
#include "mail/MailPostofficeDialog.h"

#include "mail/MailServer.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PushButton.h"

#include <algorithm>

namespace qk {

// OK starts disabled and is turned on only by ModifyHdl or SelectHdl. If the field, the list or OK
// is missing, the constructor stops early, without handlers, entries or the Return accelerator.
MailPostofficeDialog::MailPostofficeDialog(Window* parent, const String& postOffice,
                                           MailServer& server)
    : ModalDialog(parent, *server.GetResMgr(), DLG_MAIL_POSTOFFICE)
{
    SetText("Postoffice " + postOffice);
    m_field = GetControl<Edit>(ED_ADDRESS);
    m_list = GetControl<ListBox>(LB_ADDRESSES);
    m_ok = GetControl<PushButton>(BTN_OK);
    if (!m_field || !m_list || !m_ok)
        return;
    m_ok->Disable();
    m_field->SetModifyHdl(Hdl::Make<&MailPostofficeDialog::ModifyHdl>(this));
    m_list->SetSelectHdl(Hdl::Make<&MailPostofficeDialog::SelectHdl>(this));

    // Ascending by lower-cased text; equal ones keep their order.
    QkStringsDtor addresses;
    // Insertion sort: upper_bound in the parallel vector of lower-cased keys gives each position,
    // so case-equal addresses keep arrival order. "b", "A", "a" end up as A, a, b.
    if (server.GetEmailAddresses(addresses)) {
        std::vector<String> keys;
        for (const String& a : addresses) {
            const String key = AsciiLower(a);
            const auto at = std::upper_bound(keys.begin(), keys.end(), key);
            const auto pos = uint16_t(at - keys.begin());
            keys.insert(at, key);
            m_list->InsertEntry(a, pos);
        }
    }
    m_field->GrabFocus();
    // Return is registered with the application and routed to ReturnHdl; the destructor removes it
    // again.
    m_accel.InsertItem(1, KeyCode(KEY_RETURN));
    m_accel.SetSelectHdl(Hdl::Make<&MailPostofficeDialog::ReturnHdl>(this));
    Application::InsertAccel(&m_accel);
}

MailPostofficeDialog::~MailPostofficeDialog()
{
    Application::RemoveAccel(&m_accel);
}

String MailPostofficeDialog::GetAddress() const
{
    return m_field ? m_field->GetText() : String();
}

long MailPostofficeDialog::ModifyHdl(Edit*)
{
    const String text = m_field->GetText();
    // OK is enabled when the text holds any character other than a space; empty or all-space text
    // disables it.
    m_ok->Enable(std::any_of(text.begin(), text.end(), [](char c) { return c != ' '; }));
    return 0;
}

// Picking an entry copies its text into the field and enables OK; with an empty list nothing
// changes.
long MailPostofficeDialog::SelectHdl(ListBox*)
{
    if (m_list->GetEntryCount() == 0)
        return 0;
    m_ok->Enable();
    m_field->SetText(m_list->GetSelectEntry());
    return 0;
}

long MailPostofficeDialog::ReturnHdl(Accelerator*)
{
    // Return ends the dialog as OK only while OK is enabled; otherwise it ends as a cancel.
    EndDialog(m_ok && m_ok->IsEnabled() ? RET_OK : RET_CANCEL);
    return 0;
}

} // namespace qk
