// ZdbFILESortIndex: in-memory ORDER BY.
//
// Invariants: m_count <= m_capacity and m_records holds m_count records;
// while collecting, m_keys holds m_keyCount keys per entry, whose texts lie
// in m_texts; once frozen only m_records (sorted) is in use. A text key
// column holds only ASCII keys while m_asciiKeys says so, and only
// collation keys after. The
// sort is a stable sort over entry numbers with the comparison bound to
// this index, so it is 64-bit clean and needs no process-wide state; rows
// equal in every key keep the order in which they were read.
#include "dbengine/drivers/file/ZdbFILESortIndex.h"

#include "dbengine/core/ZdbCollator.h"
#include "dbengine/drivers/file/ZdbKeySet.h"
#include "platform/tools/Assert.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace qk {

ZdbFILESortIndex::ZdbFILESortIndex(const std::array<ZdbKeyType, ZDB_MAX_SORT_KEYS>& types,
                                   const std::array<uint8_t, ZDB_MAX_SORT_KEYS>& directions,
                                   uint32_t capacity, CharSet charSet)
    : m_capacity(capacity), m_charSet(charSet), m_types(types), m_directions(directions)
{
    Restart(types, directions, capacity, charSet);
}

ZdbFILESortIndex::~ZdbFILESortIndex() = default;

void ZdbFILESortIndex::Restart(const std::array<ZdbKeyType, ZDB_MAX_SORT_KEYS>& types,
                               const std::array<uint8_t, ZDB_MAX_SORT_KEYS>& directions,
                               uint32_t capacity, CharSet charSet)
{
    m_capacity = capacity;
    m_charSet = charSet;
    m_types = types;
    m_directions = directions;
    m_count = 0;
    m_keyCount = 0;
    while (m_keyCount < ZDB_MAX_SORT_KEYS && m_types[m_keyCount] != ZDB_KEY_NONE)
        ++m_keyCount;
    m_records.clear();
    m_keys.clear();
    m_texts.clear();
    m_frozen = false;
    m_asciiKeys.fill(true);
    if (m_records.capacity() == 0)
        m_records.reserve(std::min<uint32_t>(capacity, 4096));
}

void ZdbFILESortIndex::StoreText(StoredKey& key, std::string_view text)
{
    key.textAt = m_texts.size();
    key.textLength = uint32_t(text.size());
    key.prefix = 0;
    for (size_t b = 0; b < 8; ++b)
        key.prefix =
            (key.prefix << 8) | (b < text.size() ? static_cast<unsigned char>(text[b]) : 0u);
    m_texts.append(text);
}

void ZdbFILESortIndex::LeaveAsciiKeys(size_t i)
{
    m_asciiKeys[i] = false;
    if (m_keys.empty())
        return;
    // Rebuild the key texts (those of the entry being added too) with
    // column i's keys made by the collator.
    std::string old;
    old.swap(m_texts);
    m_texts.reserve(old.size() + old.size() / 2);
    std::string full;
    for (size_t j = 0; j < m_keys.size(); ++j) {
        StoredKey& key = m_keys[j];
        const std::string_view text(old.data() + key.textAt, key.textLength);
        if (j % m_keyCount == i) {
            // A key left out of an entry is stored empty, and stays so.
            const bool made = text.empty() || ZdbCollator::SortKeyOfAscii(text, m_charSet, full);
            QK_ASSERT(made, "ZdbFILESortIndex::LeaveAsciiKeys", "ASCII keys turn back");
            if (!made || text.empty())
                full.clear();
            StoreText(key, full);
        } else {
            StoreText(key, text);
        }
    }
}

bool ZdbFILESortIndex::AddKeyValue(std::unique_ptr<ZdbFILEKeyValue>& entry)
{
    if (!AddKeyValue(*entry))
        return false;
    entry.reset();
    return true;
}

bool ZdbFILESortIndex::AddKeyValue(const ZdbFILEKeyValue& entry)
{
    if (m_count >= m_capacity)
        return false;
    m_records.push_back(entry.record);
    if (!m_frozen) {
        // A missing key is stored as a NULL would be (lowest number, "").
        for (size_t i = 0; i < m_keyCount; ++i) {
            StoredKey key;
            key.number = std::numeric_limits<double>::lowest();
            if (i < entry.keys.size()) {
                const ZdbFILEKeyValue::Key& k = entry.keys[i];
                key.number = k.number;
                if (m_types[i] == ZDB_KEY_TEXT && k.ascii != m_asciiKeys[i]) {
                    // A collation key ends the column's ASCII keys; an ASCII
                    // key after that is made a collation key.
                    if (!k.ascii) {
                        LeaveAsciiKeys(i);
                    } else {
                        thread_local std::string full;
                        if (!ZdbCollator::SortKeyOfAscii(k.text, m_charSet, full))
                            full.clear();
                        StoreText(key, full);
                        m_keys.push_back(key);
                        continue;
                    }
                }
                StoreText(key, k.text);
            }
            m_keys.push_back(key);
        }
    }
    ++m_count;
    QK_ASSERT(m_records.size() == m_count, "ZdbFILESortIndex::AddKeyValue",
              "every entry added is held");
    return true;
}

int ZdbFILESortIndex::Compare(uint32_t a, uint32_t b) const
{
    const StoredKey* ka = m_keys.data() + size_t(a) * m_keyCount;
    const StoredKey* kb = m_keys.data() + size_t(b) * m_keyCount;
    for (size_t i = 0; i < m_keyCount; ++i) {
        const int sign = m_directions[i] ? 1 : -1;
        if (m_types[i] == ZDB_KEY_NUMBER) {
            const double x = ka[i].number;
            const double y = kb[i].number;
            if (x < y)
                return -sign;
            if (x > y)
                return sign;
        } else if (m_types[i] == ZDB_KEY_TEXT) {
            if (ka[i].prefix != kb[i].prefix)
                return ka[i].prefix < kb[i].prefix ? -sign : sign;
            const std::string_view x(m_texts.data() + ka[i].textAt, ka[i].textLength);
            const std::string_view y(m_texts.data() + kb[i].textAt, kb[i].textLength);
            const int c = x.compare(y);
            if (c != 0)
                return c < 0 ? -sign : sign;
        }
    }
    return 0;
}

void ZdbFILESortIndex::Sort()
{
    if (m_frozen || m_keyCount == 0)
        return;
    std::vector<uint32_t>& order = m_order;
    order.resize(m_records.size());
    for (uint32_t e = 0; e < order.size(); ++e)
        order[e] = e;
    std::stable_sort(order.begin(), order.end(),
                     [this](uint32_t a, uint32_t b) { return Compare(a, b) < 0; });
    // The sorted records go into the order array, which then swaps places
    // with the records (both keep their memory for the next read).
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = m_records[order[k]];
    m_records.swap(order);
}

void ZdbFILESortIndex::Freeze()
{
    if (m_frozen)
        return;
    Sort();
    m_keys.clear();
    m_texts.clear();
    m_frozen = true;
}

uint32_t ZdbFILESortIndex::GetValue(uint32_t n) const
{
    if (n == 0 || n > m_count)
        return 0;
    if (m_frozen || m_keyCount == 0)
        return m_records[n - 1];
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
