// SortedULongs: the sorted value set.
//
// Invariant: m_values strictly ascending, at most MAX_COUNT entries.
#include "help/base/SortedULongs.h"

#include "platform/tools/Assert.h"

#include <algorithm>

namespace qk {

bool SortedULongs::Seek_Entry(uint32_t value, uint16_t* pos) const
{
    // lower_bound gives the first value not below `value`, so pos is either the match or the
    // insertion point. In 3, 7, 9, the value 8 gives pos 2 and false.
    auto it = std::lower_bound(m_values.begin(), m_values.end(), value);
    if (pos)
        *pos = uint16_t(it - m_values.begin());
    return it != m_values.end() && *it == value;
}

bool SortedULongs::Insert(uint32_t value)
{
    uint16_t pos = 0;
    return Insert(value, pos);
}

bool SortedULongs::Insert(uint32_t value, uint16_t& pos)
{
    // A duplicate or a full set is refused. pos still holds what Seek_Entry found.
    if (Seek_Entry(value, &pos) || m_values.size() >= MAX_COUNT)
        return false;
    m_values.insert(m_values.begin() + pos, value);
    QK_ASSERT((pos == 0 || m_values[pos - 1u] < value) &&
                  (pos + 1u == m_values.size() || value < m_values[pos + 1u]),
              "SortedULongs::Insert", "values stay strictly ascending");
    return true;
}

void SortedULongs::Insert(const uint32_t* values, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i)
        Insert(values[i]);
}

void SortedULongs::Insert(const SortedULongs& other, uint16_t from, uint16_t to)
{
    // A `to` beyond the source's size is clamped. A `from` at or past the end inserts nothing.
    const size_t end =
        to == TO_END ? other.m_values.size() : std::min<size_t>(to, other.m_values.size());
    for (size_t i = from; i < end; ++i) {
        uint16_t pos = 0;
        if (!Insert(other.m_values[i], pos))
            continue;
        // Landed at the end: the rest of the sorted source follows in one block.
        if (pos + 1u == m_values.size()) {
            const size_t room = MAX_COUNT - m_values.size();
            const size_t n = std::min(end - (i + 1), room);
            m_values.insert(m_values.end(), other.m_values.begin() + long(i) + 1,
                            other.m_values.begin() + long(i + 1 + n));
            return;
        }
    }
}

void SortedULongs::Remove(uint16_t pos, uint16_t count)
{
    // A pos past the end does nothing, and count is clamped to the entries that remain.
    if (pos >= m_values.size())
        return;
    const size_t n = std::min<size_t>(count, m_values.size() - pos);
    m_values.erase(m_values.begin() + pos, m_values.begin() + long(pos + n));
}

void SortedULongs::RemoveValue(uint32_t value, uint16_t count)
{
    uint16_t pos = 0;
    // Removes count entries from the value's position, not count copies of the value: removing 5
    // with count 2 from 1, 5, 9 also drops 9.
    if (Seek_Entry(value, &pos))
        Remove(pos, count);
}

} // namespace qk
