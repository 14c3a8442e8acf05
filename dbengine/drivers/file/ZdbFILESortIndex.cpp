// ZdbFILESortIndex: in-memory ORDER BY.
//
// Invariants: m_count <= m_capacity; while collecting, m_entries holds m_count
// entries; once frozen only m_records (sorted record numbers) is kept. The
// sort is a stable sort over owned pointers with the comparison bound to
// this index, so it is 64-bit clean and needs no process-wide state; rows
// equal in every key keep the order in which they were read.
#include "dbengine/drivers/file/ZdbFILESortIndex.h"

#include "dbengine/drivers/file/ZdbKeySet.h"
#include "platform/tools/Assert.h"
#include "platform/tools/International.h"

#include <algorithm>

namespace qk {

ZdbFILESortIndex::ZdbFILESortIndex(const std::array<ZdbKeyType, ZDB_MAX_SORT_KEYS>& types,
                                   const std::array<uint8_t, ZDB_MAX_SORT_KEYS>& directions,
                                   uint32_t capacity, CharSet charSet)
    : m_capacity(capacity), m_charSet(charSet), m_types(types), m_directions(directions),
      m_international(std::make_unique<International>(LANGUAGE_SYSTEM))
{
    m_entries.reserve(std::min<uint32_t>(capacity, 4096));
}

ZdbFILESortIndex::~ZdbFILESortIndex() = default;

bool ZdbFILESortIndex::AddKeyValue(std::unique_ptr<ZdbFILEKeyValue>& entry)
{
    if (m_count >= m_capacity)
        return false;
    if (m_frozen)
        m_records.push_back(entry->record);
    else
        m_entries.push_back(std::move(entry));
    entry.reset();
    ++m_count;
    QK_ASSERT(m_frozen || m_entries.size() == m_count, "ZdbFILESortIndex::AddKeyValue",
              "while collecting, every entry added is held");
    return true;
}

int ZdbFILESortIndex::Compare(const ZdbFILEKeyValue& a, const ZdbFILEKeyValue& b) const
{
    for (size_t i = 0; i < ZDB_MAX_SORT_KEYS; ++i) {
        if (m_types[i] == ZDB_KEY_NONE || i >= a.keys.size() || i >= b.keys.size())
            return 0;
        const int sign = m_directions[i] ? 1 : -1;
        if (m_types[i] == ZDB_KEY_NUMBER) {
            const double x = a.keys[i].number;
            const double y = b.keys[i].number;
            if (x < y)
                return -sign;
            if (x > y)
                return sign;
        } else if (m_types[i] == ZDB_KEY_TEXT) {
            const int c = m_international->Compare(a.keys[i].text, b.keys[i].text, 0, m_charSet);
            if (c != 0)
                return c < 0 ? -sign : sign;
        }
    }
    return 0;
}

void ZdbFILESortIndex::Sort()
{
    if (m_frozen || m_types[0] == ZDB_KEY_NONE)
        return;
    std::stable_sort(
        m_entries.begin(), m_entries.end(),
        [this](const std::unique_ptr<ZdbFILEKeyValue>& a,
               const std::unique_ptr<ZdbFILEKeyValue>& b) { return Compare(*a, *b) < 0; });
}

void ZdbFILESortIndex::Freeze()
{
    if (m_frozen)
        return;
    Sort();
    m_records.reserve(m_entries.size());
    for (const auto& e : m_entries)
        m_records.push_back(e->record);
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_frozen = true;
}

uint32_t ZdbFILESortIndex::GetValue(uint32_t n) const
{
    if (n == 0 || n > m_count)
        return 0;
    if (m_frozen)
        return m_records[n - 1];
    if (m_types[0] == ZDB_KEY_NONE)
        return m_entries[n - 1]->record;
    return 0;
}

std::unique_ptr<ZdbKeySet> ZdbFILESortIndex::CreateKeySet()
{
    Freeze();
    auto keys = std::make_unique<ZdbKeySet>();
    keys->Reserve(m_records.size());
    for (uint32_t r : m_records)
        keys->Append(r);
    keys->SetComplete(true);
    return keys;
}

} // namespace qk
