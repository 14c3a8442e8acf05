// MailAddressDialog: the handlers of the address dialog. m_locations holds
// one location per line of the address-book list.
#include "mail/MailAddressDialog.h"

#include "mail/AddressEdit_Impl.h"
#include "mail/MailPostofficeDialog.h"
#include "mail/MailServer.h"
#include "mail/MailTypes.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"

namespace qk {

MailAddressDialog::MailAddressDialog(Window* parent, MailServer* server)
    : ModalDialog(parent, *server->GetResMgr(), DLG_MAIL_ADDRESS), m_server(server)
{
    m_add = GetControl<PushButton>(BTN_ADD);
    m_delete = GetControl<PushButton>(BTN_DELETE);
    m_roles[0] = GetControl<RadioButton>(RB_TO);
    m_roles[1] = GetControl<RadioButton>(RB_CC);
    m_roles[2] = GetControl<RadioButton>(RB_BCC);
    m_lists[0] = GetControl<PushButton>(BTN_DIRECTORY);
    m_lists[1] = GetControl<PushButton>(BTN_MAILLIST);
    m_lists[2] = GetControl<PushButton>(BTN_PRIVATE);
    m_bookFrame = GetControl<GroupBox>(GB_BOOK);
    m_receivers = GetControl<ListBox>(LB_RECEIVERS);
    m_book = GetControl<ListBox>(LB_BOOK);
    // The edit control is swapped for an AddressEdit_Impl only when the resource has one.
    // Otherwise m_field stays null and the check below ends setup.
    if (GetControl(ED_ADDRESS))
        m_field = static_cast<AddressEdit_Impl*>(
            ReplaceControl(ED_ADDRESS, std::make_unique<AddressEdit_Impl>(this)));
    // Handlers are wired only when every control was found. The handlers use these pointers
    // without checking them.
    if (!m_add || !m_delete || !m_roles[0] || !m_roles[1] || !m_roles[2] || !m_lists[0] ||
        !m_lists[1] || !m_lists[2] || !m_bookFrame || !m_receivers || !m_book || !m_field)
        return;

    m_add->SetClickHdl(Hdl::Make<&MailAddressDialog::AddHdl>(this));
    m_delete->SetClickHdl(Hdl::Make<&MailAddressDialog::DeleteHdl>(this));
    m_field->SetModifyHdl(Hdl::Make<&MailAddressDialog::ModifyHdl>(this));
    // Accepting the field runs the same path as the Add button, including ending the dialog on
    // empty text.
    m_field->SetAcceptHdl(Hdl::Make<&MailAddressDialog::AddHdl>(this));
    for (ListBox* list : {m_receivers, m_book}) {
        list->SetSelectHdl(Hdl::Make<&MailAddressDialog::SelectHdl>(this));
        list->SetDoubleClickHdl(Hdl::Make<&MailAddressDialog::DoubleClickHdl>(this));
    }
    for (PushButton* b : m_lists)
        b->SetClickHdl(Hdl::Make<&MailAddressDialog::ListHdl>(this));
    // Add waits for ModifyHdl to see non-blank text. Delete waits for a receiver to be selected or
    // removed.
    m_add->Disable();
    m_delete->Disable();
    m_roles[0]->Check();
    // m_lastList is still null, so ListHdl does not skip and fills the book with the directory.
    ListHdl(m_lists[0]);
    const MailDriver driver = server->GetDriver();
    // For these drivers the list buttons and their frame are hidden, so the directory loaded just
    // above stays the only book.
    if (driver == MAILDRIVER_UNIX || driver == MAILDRIVER_SMTP) {
        for (PushButton* b : m_lists)
            b->Hide();
        if (Control* frame = GetControl(GB_LISTS))
            frame->Hide();
    }
    m_field->GrabFocus();
}

// Lines are appended to what the list already holds. Empty items from ";;" or a leading ';' are
// skipped, so "TO:a;;CC:b" inserts two lines.
void MailAddressDialog::SetReceivers(const String& items)
{
    if (!m_receivers)
        return;
    size_t start = 0;
    while (start < items.size()) {
        size_t end = items.find(';', start);
        if (end == String::npos)
            end = items.size();
        if (end > start)
            m_receivers->InsertEntry(items.substr(start, end - start));
        start = end + 1;
    }
}

// The reverse of SetReceivers: each line is one item, with no trailing ';'.
String MailAddressDialog::GetReceivers() const
{
    String result;
    if (!m_receivers)
        return result;
    for (uint16_t n = 0; n < m_receivers->GetEntryCount(); ++n) {
        if (n)
            result += ';';
        result += m_receivers->GetEntry(n);
    }
    return result;
}

long MailAddressDialog::AddHdl(void*)
{
    const String text = m_field->GetText();
    // An empty field closes the dialog with RET_OK. This is how accepting an empty field, or
    // pressing Add, finishes the dialog.
    if (text.empty()) {
        EndDialog(RET_OK);
        return 0;
    }
    // The prefix follows the checked role button and defaults to TO.
    String prefix = "TO:";
    if (m_roles[1]->IsChecked())
        prefix = "CC:";
    else if (m_roles[2]->IsChecked())
        prefix = "BCC:";
    String line;
    const size_t semicolon = text.find(';');
    // A ';' marks a post-office entry as written by SelectHdl ("name; PostOffice_"). The text
    // before the first ';' is the post office. For example, "Sales; PostOffice_" with the chosen
    // address "jo" and role TO gives "TO:jo at Sales".
    if (semicolon != String::npos) {
        // A post-office entry: one of its addresses is asked for.
        const String postOffice = text.substr(0, semicolon);
        MailPostofficeDialog dlg(this, postOffice, *m_server);
        // If the post-office dialog is not confirmed, or returns no address, nothing is added and
        // the dialog stays open.
        if (dlg.Execute() != RET_OK)
            return 0;
        const String address = dlg.GetAddress();
        if (address.empty())
            return 0;
        line = prefix + address + " at " + postOffice;
    } else {
        line = prefix + text;
    }
    // An identical line is never inserted twice.
    if (m_receivers->GetEntryPos(line) == LISTBOX_ENTRY_NOTFOUND)
        m_receivers->InsertEntry(line);
    return 0;
}

long MailAddressDialog::DeleteHdl(PushButton*)
{
    const uint16_t pos = m_receivers->GetSelectEntryPos();
    if (pos != LISTBOX_ENTRY_NOTFOUND)
        m_receivers->RemoveEntry(pos);
    const uint16_t count = m_receivers->GetEntryCount();
    if (count == 0) {
        m_delete->Disable();
        return 0;
    }
    // The selection stays at the removed position, or moves to the last line. For example,
    // removing index 2 of three lines leaves two and selects index 1. With no prior selection, the
    // last line is selected.
    m_receivers->SelectEntryPos(pos != LISTBOX_ENTRY_NOTFOUND && pos < count ? pos : count - 1);
    m_delete->Enable();
    return 0;
}

long MailAddressDialog::ModifyHdl(void*)
{
    const String text = m_field->GetText();
    // Whitespace-only text keeps Add disabled.
    m_add->Enable(!Trim(text).empty());
    return 0;
}

long MailAddressDialog::SelectHdl(ListBox* list)
{
    // Selecting in the receivers list only enables Delete.
    if (list == m_receivers) {
        m_delete->Enable();
        return 0;
    }
    const uint16_t pos = m_book->GetSelectEntryPos();
    // Lines without a matching location are ignored. ListHdl fills m_locations in step with the
    // book's lines.
    if (pos == LISTBOX_ENTRY_NOTFOUND || pos >= m_locations.size())
        return 0;
    const String entry = m_book->GetEntry(pos);
    if (m_locations[pos] == MAILADDRESS_POSTOFFICE) {
        // The "; PostOffice_" suffix is what makes AddHdl ask for one of the post office's
        // addresses.
        m_field->SetText(entry + "; PostOffice_");
    } else {
        // The name alone, without the blank before the bracketed address.
        const size_t bracket = entry.find('(');
        // Subtracting 1 drops the blank that ListHdl writes before " (", so "Jo Smith (jo@x)"
        // gives "Jo Smith". A '(' at position 0 gives an empty text.
        m_field->SetText(
            bracket == String::npos ? entry : String(entry.substr(0, bracket ? bracket - 1 : 0)));
    }
    m_add->Enable();
    return 0;
}

long MailAddressDialog::DoubleClickHdl(ListBox* list)
{
    if (list != m_book)
        return 0;
    // Copies the entry into the field and refreshes Add's state. The entry is then added only when
    // the resulting text is not blank.
    SelectHdl(list);
    ModifyHdl(nullptr);
    if (m_add->IsEnabled())
        AddHdl(nullptr);
    return 0;
}

long MailAddressDialog::ListHdl(PushButton* button)
{
    // Clicking the list already shown does not rebuild the book.
    if (button == m_lastList)
        return 0;
    m_lastList = button;
    MailAddressBook book;
    // Any button other than the first two loads the private list.
    if (button == m_lists[0])
        book = m_server->GetDirectory();
    else if (button == m_lists[1])
        book = m_server->GetMailList();
    else
        book = m_server->GetPrivateList();
    m_bookFrame->SetText(button->GetText());
    m_locations.clear();
    m_book->Clear();
    // Each line's location is pushed at the same index, keeping m_locations in step with the book.
    // A line reads "name (address)", or the bare name when there is no address.
    for (uint16_t n = 0; n < book.GetAddressCount(); ++n) {
        m_locations.push_back(book.GetLocation(n));
        String line = book.GetName(n);
        const String address = book.GetAddress(n);
        if (!address.empty())
            line += " (" + address + ")";
        m_book->InsertEntry(line);
    }
    return 0;
}

} // namespace qk
