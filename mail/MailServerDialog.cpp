// MailServerDialog: the driver list "name,number;name,number" as entries
// whose data is the driver number; a double click chooses.
#include "mail/MailServerDialog.h"

#include "mail/MailSystem.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessBox.h"

#include <charconv>
#include <cstdint>

namespace qk {

// Fills the list from the driver list: each ';'-separated item splits at its first ',' into a name
// and a number, so "UNIX mail,5;Internet mail,6" gives "UNIX mail" carrying 5 and "Internet mail"
// carrying 6.
MailServerDialog::MailServerDialog(Window* parent, MailSystem& system)
    : ModalDialog(parent, *system.GetResMgr(), DLG_MAIL_SERVER)
{
    m_list = GetControl<ListBox>(LB_DRIVERS);
    if (!m_list)
        return;
    const String& drivers = system.GetDriverList();
    size_t start = 0;
    while (start < drivers.size()) {
        size_t end = drivers.find(';', start);
        if (end == String::npos)
            end = drivers.size();
        const String item = drivers.substr(start, end - start);
        start = end + 1;
        const size_t comma = item.find(',');
        if (comma == String::npos)
            continue;
        uint16_t number = 0;
        const char* first = item.data() + comma + 1;
        const char* last = item.data() + item.size();
        const auto [end2, ec] = std::from_chars(first, last, number);
        // The number must fill the rest of the item and fit 1-65535: "x,5a", "x," and "x,0" are
        // skipped, as is "x,70000", which from_chars reports as out of range.
        if (ec != std::errc() || end2 != last || number == 0)
            continue;
        const uint16_t pos = m_list->InsertEntry(item.substr(0, comma));
        // The number itself is stored in the pointer slot, and GetDriver casts it back.
        m_list->SetEntryData(pos, reinterpret_cast<void*>(uintptr_t(number)));
    }
    if (m_list->GetEntryCount() > 0)
        m_list->SelectEntryPos(0);
    // A double click ends the dialog as OK, so GetDriver returns the entry selected at that
    // moment.
    m_list->SetDoubleClickHdl(Hdl::Make<&MailServerDialog::DoubleClickHdl>(this));
}

MailDriver MailServerDialog::GetDriver() const
{
    if (!m_list)
        return MAILDRIVER_NONE;
    const uint16_t pos = m_list->GetSelectEntryPos();
    if (pos == LISTBOX_ENTRY_NOTFOUND)
        return MAILDRIVER_NONE;
    return MailDriver(reinterpret_cast<uintptr_t>(m_list->GetEntryData(pos)));
}

long MailServerDialog::DoubleClickHdl(ListBox*)
{
    EndDialog(RET_OK);
    return 0;
}

} // namespace qk
