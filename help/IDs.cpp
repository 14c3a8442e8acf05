// IDs: growable id array.
//
// Invariant: m_ids.size() <= MAX_COUNT and m_ids.size() <= m_capacity; the
// capacity is kept as a number only (std::vector does the real allocation).
#include "help/IDs.h"

#include "platform/tools/Assert.h"

#include <algorithm>

namespace qk {

// A growStep of 0 is stored as 1, so the rounding in grow never divides by zero.
IDs::IDs(uint8_t initialSize, uint8_t growStep)
    : m_capacity(initialSize), m_growStep(growStep ? growStep : 1)
{
    m_ids.reserve(initialSize);
}

void IDs::grow(size_t needed)
{
    // grow only ever raises m_capacity; it never shrinks it, not even after Remove.
    if (needed <= m_capacity)
        return;
    // Rounds up to a multiple of the step: needed 130 with step 128 gives (130 + 127) / 128 * 128
    // = 256.
    size_t cap = (needed + m_growStep - 1) / m_growStep * m_growStep;
    // The clamp keeps the uint16_t cast from wrapping: needed 65535 with step 128 rounds to 65536
    // and is stored as 65535.
    m_capacity = uint16_t(std::min<size_t>(cap, MAX_COUNT));
}

bool IDs::Insert(uint32_t id, uint16_t pos)
{
    return Insert(&id, 1, pos);
}

bool IDs::Insert(const uint32_t* ids, uint16_t count, uint16_t pos)
{
    // pos equal to the count appends. Both checks come before any change, so a false answer leaves
    // the content and capacity as they were.
    if (pos > m_ids.size() || m_ids.size() + count > MAX_COUNT)
        return false;
    grow(m_ids.size() + count);
    m_ids.insert(m_ids.begin() + pos, ids, ids + count);
    QK_ASSERT(m_ids.size() <= m_capacity && m_ids.size() <= MAX_COUNT, "IDs::Insert",
              "the count stays within the capacity");
    return true;
}

bool IDs::Replace(uint32_t id, uint16_t pos)
{
    return Replace(&id, 1, pos);
}

bool IDs::Replace(const uint32_t* ids, uint16_t count, uint16_t pos)
{
    if (size_t(pos) + count > m_ids.size())
        return false;
    // Replace overwrites in place; the count and capacity stay the same.
    std::copy(ids, ids + count, m_ids.begin() + pos);
    return true;
}

bool IDs::Remove(uint16_t pos, uint16_t count)
{
    if (size_t(pos) + count > m_ids.size())
        return false;
    m_ids.erase(m_ids.begin() + pos, m_ids.begin() + pos + count);
    return true;
}

void IDs::ForEach(uint16_t from, uint16_t to, const std::function<bool(uint32_t)>& fn) const
{
    // A `to` past the end is cut to the count, and a `from` at or past that end calls nothing.
    const size_t end = std::min<size_t>(to, m_ids.size());
    for (size_t i = from; i < end; ++i)
        if (!fn(m_ids[i]))
            return;
}

bool IDs::TakeOver(std::vector<uint32_t> ids)
{
    if (ids.size() > MAX_COUNT)
        return false;
    m_ids = std::move(ids);
    // An empty vector leaves the capacity as it was; a longer one raises it to at least the new
    // count.
    grow(m_ids.size());
    QK_ASSERT(m_ids.size() <= m_capacity, "IDs::TakeOver", "the count stays within the capacity");
    return true;
}

} // namespace qk
