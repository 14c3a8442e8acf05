// MailAddressBook: the shared record and its lookups.
#include "mail/MailAddressBook.h"

namespace qk {

// Each book starts with its own empty record. The implicit copy copies the shared pointer, so
// copies of a book share one record.
MailAddressBook::MailAddressBook() : m_record(std::make_shared<MailAddressList>()) {}

const MailAddressEntry* MailAddressBook::At(uint16_t n) const
{
    return n < m_record->size() ? (*m_record)[n].get() : nullptr;
}

uint16_t MailAddressBook::GetAddressCount() const
{
    // Capped at 0xFFFF so that a longer list does not wrap the uint16_t count.
    return uint16_t(std::min<size_t>(m_record->size(), 0xFFFF));
}

String MailAddressBook::GetName(uint16_t n) const
{
    return At(n) ? At(n)->name : String();
}
String MailAddressBook::GetAddress(uint16_t n) const
{
    return At(n) ? At(n)->address : String();
}
int32_t MailAddressBook::GetLocation(uint16_t n) const
{
    return At(n) ? At(n)->location : 0;
}

// Assigns into the shared record, so every book sharing it sees the new list at once. The previous
// entries are destroyed here.
void MailAddressBook::SetAddressList(MailAddressList list)
{
    *m_record = std::move(list);
}

} // namespace qk
