// ZdbFILESortIndex: in-memory ORDER BY.
//
// Invariants: m_count <= m_capacity and m_records holds m_count records;
// while collecting, m_keyAt holds m_count + 1 offsets into m_keys: entry e's
// bytes are [m_keyAt[e], m_keyAt[e + 1]), and an entry being made
// (m_making) has the bytes from m_keyAt[m_count] to the end, its first
// m_nextKey keys. Once frozen only m_records (sorted) and m_order are in
// use. A text key column holds only ASCII keys while m_asciiKeys says so,
// and only collation keys after. Entries equal in every key are ordered by
// their entry number, so the order is that of a stable sort: rows equal in
// every key keep the order in which they were read.
#include "dbengine/drivers/file/ZdbFILESortIndex.h"

#include "dbengine/core/ZdbCollator.h"
#include "dbengine/drivers/file/ZdbKeySet.h"
#include "platform/tools/AsciiCollation.h"
#include "platform/tools/Assert.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string_view>

namespace qk {

namespace {

constexpr uint64_t SIGN = uint64_t(1) << 63;

// The first 16 bytes of `key` (zero-padded) as two big-endian numbers.
void Prefix(const char* key, size_t length, uint64_t& high, uint64_t& low)
{
    unsigned char bytes[16] = {};
    std::memcpy(bytes, key, std::min<size_t>(length, 16));
    std::memcpy(&high, bytes, 8);
    std::memcpy(&low, bytes + 8, 8);
    if constexpr (std::endian::native == std::endian::little) {
        high = __builtin_bswap64(high);
        low = __builtin_bswap64(low);
    }
}

} // namespace

void ZdbFILESortIndex::RadixSort(Item* begin, Item* end, Item* spare, bool low)
{
    // Least significant byte first; a byte all items share is skipped.
    const size_t n = size_t(end - begin);
    const auto byteOf = [low](const Item& item, unsigned d) {
        return unsigned((low ? item.low : item.high) >> (56 - 8 * d)) & 0xFF;
    };
    std::array<std::array<uint32_t, 256>, 8> counts{};
    for (const Item* item = begin; item != end; ++item)
        for (unsigned d = 0; d < 8; ++d)
            ++counts[d][byteOf(*item, d)];
    Item* from = begin;
    Item* to = spare;
    for (unsigned d = 8; d-- > 0;) {
        std::array<uint32_t, 256>& count = counts[d];
        if (count[byteOf(*begin, d)] == n)
            continue;
        uint32_t sum = 0;
        for (uint32_t& c : count) {
            const uint32_t k = c;
            c = sum;
            sum += k;
        }
        for (const Item* item = from; item != from + n; ++item)
            to[count[byteOf(*item, d)]++] = *item;
        std::swap(from, to);
    }
    if (from != begin)
        std::copy(from, from + n, begin);
}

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
    m_nextKey = 0;
    m_making = false;
    m_records.clear();
    m_keys.clear();
    m_keyAt.assign(1, 0);
    m_order.clear();
    m_frozen = false;
    m_asciiKeys.fill(true);
    m_ascii = ZdbCollator::AsciiOrder();
    if (m_records.capacity() == 0) {
        m_records.reserve(std::min<uint32_t>(capacity, 4096));
        m_keyAt.reserve(std::min<uint32_t>(capacity, 4096) + 1);
    }
}

void ZdbFILESortIndex::PutNumber(size_t i, double value)
{
    if (value == 0)
        value = 0; // -0 sorts as 0
    uint64_t bits = std::bit_cast<uint64_t>(value);
    bits = (bits & SIGN) ? ~bits : bits | SIGN;
    if (!m_directions[i])
        bits = ~bits;
    char bytes[8];
    for (int b = 7; b >= 0; --b, bits >>= 8)
        bytes[b] = char(bits & 0xFF);
    m_keys.append(bytes, 8);
}

void ZdbFILESortIndex::PutKeyText(size_t i, std::string_view key)
{
    const size_t at = m_keys.size();
    m_keys.append(key);
    // Collation keys hold no 0 byte; should one come (a text taken as its
    // own key), it is stored as 1 unless nothing follows it in the entry
    // (an ascending last key), so that the key's end stays findable.
    if ((!m_directions[i] || i + 1 < m_keyCount) && key.find('\0') != key.npos)
        std::replace(m_keys.begin() + long(at), m_keys.end(), '\0', '\1');
    EndKeyText(i, at);
}

void ZdbFILESortIndex::EndKeyText(size_t i, size_t at)
{
    m_keys.push_back('\0');
    if (!m_directions[i])
        for (size_t b = at; b < m_keys.size(); ++b)
            m_keys[b] = char(~static_cast<unsigned char>(m_keys[b]));
}

void ZdbFILESortIndex::PutNull(size_t i)
{
    if (m_types[i] == ZDB_KEY_NUMBER)
        PutNumber(i, std::numeric_limits<double>::lowest());
    else
        PutKeyText(i, {});
}

size_t ZdbFILESortIndex::KeyEnd(std::string_view bytes, size_t at, size_t i) const
{
    if (m_types[i] == ZDB_KEY_NUMBER)
        return at + 8;
    const size_t end = bytes.find(m_directions[i] ? '\0' : '\xFF', at);
    QK_ASSERT(end != bytes.npos, "ZdbFILESortIndex::KeyEnd", "every text key is ended");
    return end == bytes.npos ? bytes.size() : end + 1;
}

void ZdbFILESortIndex::LeaveAsciiKeys(size_t i)
{
    m_asciiKeys[i] = false;
    if (m_keys.empty())
        return;
    // Rebuild the key bytes (those of the entry being made too) with
    // column i's keys made by the collator.
    std::string old;
    old.swap(m_keys);
    m_keys.reserve(old.size() + old.size() / 2);
    std::string text, full;
    const uint32_t entries = m_count + (m_making ? 1 : 0);
    size_t begin = m_keyAt[0];
    for (uint32_t e = 0; e < entries; ++e) {
        const size_t end = e < m_count ? m_keyAt[e + 1] : old.size();
        m_keyAt[e] = m_keys.size();
        size_t at = begin;
        for (size_t k = 0; k < m_keyCount && at < end; ++k) {
            const size_t keyEnd = k + 1 == m_keyCount ? end : KeyEnd(old, at, k);
            if (k != i) {
                m_keys.append(old, at, keyEnd - at);
            } else {
                // The key's own bytes without their end, ascending again.
                text.assign(old, at, keyEnd - at - 1);
                if (!m_directions[i])
                    for (char& c : text)
                        c = char(~static_cast<unsigned char>(c));
                // A key left out of an entry is stored empty, and stays so.
                const bool made =
                    text.empty() || ZdbCollator::SortKeyOfAscii(text, m_charSet, full);
                QK_ASSERT(made, "ZdbFILESortIndex::LeaveAsciiKeys", "ASCII keys turn back");
                if (!made || text.empty())
                    full.clear();
                PutKeyText(i, full);
            }
            at = keyEnd;
        }
        begin = end;
    }
    m_keyAt[m_count] = m_count < entries ? m_keyAt[m_count] : m_keys.size();
}

bool ZdbFILESortIndex::StartEntry(uint32_t record)
{
    QK_ASSERT(!m_making, "ZdbFILESortIndex::StartEntry", "one entry is made at a time");
    if (m_count >= m_capacity)
        return false;
    if (m_frozen) {
        // Added after the sort: in adding order after the sorted entries.
        m_order.push_back(m_count);
        m_records.push_back(record);
        ++m_count;
        return true;
    }
    m_records.push_back(record);
    m_making = true;
    m_nextKey = 0;
    return true;
}

void ZdbFILESortIndex::AddNumber(double value)
{
    if (!m_making || m_nextKey >= m_keyCount)
        return;
    const size_t i = m_nextKey++;
    if (m_types[i] == ZDB_KEY_NUMBER)
        PutNumber(i, value);
    else
        PutNull(i);
}

void ZdbFILESortIndex::AddText(std::string_view text)
{
    if (!m_making || m_nextKey >= m_keyCount)
        return;
    const size_t i = m_nextKey++;
    if (m_types[i] == ZDB_KEY_NUMBER) {
        PutNull(i);
        return;
    }
    const size_t at = m_keys.size();
    if (m_asciiKeys[i] && m_ascii && m_ascii->AppendSortKey(text, m_keys)) {
        EndKeyText(i, at); // written in place (an ASCII key holds no 0 byte)
        return;
    }
    if (m_asciiKeys[i])
        LeaveAsciiKeys(i);
    ZdbCollator::SortKey(text, m_charSet, m_scratch);
    PutKeyText(i, m_scratch);
}

void ZdbFILESortIndex::FinishEntry()
{
    if (!m_making)
        return;
    // Keys not given are stored as a NULL would be (lowest number, "").
    while (m_nextKey < m_keyCount)
        PutNull(m_nextKey++);
    m_making = false;
    ++m_count;
    m_keyAt.push_back(m_keys.size());
    QK_ASSERT(m_records.size() == m_count && m_keyAt.size() == size_t(m_count) + 1,
              "ZdbFILESortIndex::FinishEntry", "every entry added is held");
}

void ZdbFILESortIndex::CancelEntry()
{
    if (!m_making)
        return;
    m_keys.resize(m_keyAt[m_count]);
    m_records.pop_back();
    m_making = false;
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
    if (!StartEntry(entry.record))
        return false;
    if (!m_making)
        return true; // frozen: the record alone
    for (size_t i = 0; i < m_keyCount && i < entry.keys.size(); ++i) {
        const ZdbFILEKeyValue::Key& k = entry.keys[i];
        m_nextKey = i + 1;
        if (m_types[i] == ZDB_KEY_NUMBER) {
            PutNumber(i, k.number);
        } else if (k.ascii == m_asciiKeys[i]) {
            PutKeyText(i, k.text);
        } else if (!k.ascii) {
            // A collation key ends the column's ASCII keys.
            LeaveAsciiKeys(i);
            PutKeyText(i, k.text);
        } else {
            // An ASCII key after that is made a collation key.
            if (!ZdbCollator::SortKeyOfAscii(k.text, m_charSet, m_scratch))
                m_scratch.clear();
            PutKeyText(i, m_scratch);
        }
    }
    FinishEntry();
    return true;
}

void ZdbFILESortIndex::Sort()
{
    if (m_frozen)
        return;
    m_order.resize(m_count);
    for (uint32_t e = 0; e < m_count; ++e)
        m_order[e] = e;
    if (m_keyCount == 0)
        return;
    // Entries by their first 16 key bytes, the rest compared only on a tie.
    std::vector<Item>& items = m_items;
    items.resize(m_count);
    const char* keys = m_keys.data();
    for (uint32_t e = 0; e < m_count; ++e) {
        items[e].entry = e;
        Prefix(keys + m_keyAt[e], m_keyAt[e + 1] - m_keyAt[e], items[e].high, items[e].low);
    }
    const size_t* at = m_keyAt.data();
    // Two entries equal in their first 16 bytes: by the rest, the shorter
    // first on a common start, then by entry number.
    const auto byRest = [keys, at](const Item& a, const Item& b) {
        const size_t la = at[a.entry + 1] - at[a.entry];
        const size_t lb = at[b.entry + 1] - at[b.entry];
        if (la > 16 && lb > 16) {
            const int c = std::memcmp(keys + at[a.entry] + 16, keys + at[b.entry] + 16,
                                      std::min(la, lb) - 16);
            if (c != 0)
                return c < 0;
        }
        if (la != lb)
            return la < lb;
        return a.entry < b.entry;
    };
    const auto byLow = [&byRest](const Item& a, const Item& b) {
        return a.low != b.low ? a.low < b.low : byRest(a, b);
    };
    if (m_count < RADIX_MIN) {
        std::sort(items.begin(), items.end(), [&byLow](const Item& a, const Item& b) {
            return a.high != b.high ? a.high < b.high : byLow(a, b);
        });
    } else {
        // By the first 8 bytes, keeping entry order among equal ones; then
        // each run of equal first bytes by the next 8 (a long run the same
        // way) and the rest.
        m_itemsSpare.resize(m_count);
        Item* const spare = m_itemsSpare.data();
        RadixSort(items.data(), items.data() + m_count, spare, false);
        for (size_t run = 0; run < m_count;) {
            size_t end = run + 1;
            while (end < m_count && items[end].high == items[run].high)
                ++end;
            if (end - run >= RADIX_MIN) {
                RadixSort(items.data() + run, items.data() + end, spare, true);
                for (size_t same = run; same < end;) {
                    size_t next = same + 1;
                    while (next < end && items[next].low == items[same].low)
                        ++next;
                    if (next - same > 1)
                        std::sort(items.begin() + long(same), items.begin() + long(next), byRest);
                    same = next;
                }
            } else if (end - run > 1) {
                std::sort(items.begin() + long(run), items.begin() + long(end), byLow);
            }
            run = end;
        }
    }
    for (uint32_t k = 0; k < m_count; ++k)
        m_order[k] = items[k].entry;
    // The sorted records go into a spare array, which then swaps places
    // with the records (both keep their memory for the next read).
    std::vector<uint32_t>& sorted = m_sorted;
    sorted.resize(m_count);
    for (uint32_t k = 0; k < m_count; ++k)
        sorted[k] = m_records[m_order[k]];
    m_records.swap(sorted);
}

void ZdbFILESortIndex::Freeze()
{
    if (m_frozen)
        return;
    CancelEntry();
    Sort();
    m_keys.clear();
    m_keyAt.assign(1, 0);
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
