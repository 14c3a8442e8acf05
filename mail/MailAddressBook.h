// MailAddressBook: a shared address list. Copies share one record; the
// entries go with the last copy.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

struct MailAddressEntry {
    String name;
    String address;
    String text; // never filled by the library
    int32_t location = 0;
};

using MailAddressList = std::vector<std::unique_ptr<MailAddressEntry>>;

class QK_EXPORT MailAddressBook {
public:
    MailAddressBook();

    // An index at or beyond the count gives an empty text, location 0.
    [[nodiscard]] uint16_t GetAddressCount() const;
    [[nodiscard]] String GetName(uint16_t n) const;
    [[nodiscard]] String GetAddress(uint16_t n) const;
    [[nodiscard]] int32_t GetLocation(uint16_t n) const;
    // Replaces the entries of the shared record (every copy sees them).
    void SetAddressList(MailAddressList list);
    // How many books share the record.
    [[nodiscard]] long GetShareCount() const { return m_record.use_count(); }

private:
    [[nodiscard]] const MailAddressEntry* At(uint16_t n) const;

    std::shared_ptr<MailAddressList> m_record;
};

} // namespace qk
