// IDs: a growable array of topic ids with a 16-bit count; the URL index of a
// topic table.
#pragma once

#include "platform/tools/Export.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qk {

class QK_EXPORT IDs {
public:
    static constexpr uint16_t MAX_COUNT = 0xFFFF;

    // Capacity grows to the needed size rounded up to a multiple of `growStep`.
    explicit IDs(uint8_t initialSize = 0, uint8_t growStep = 1);

    [[nodiscard]] uint16_t Count() const { return uint16_t(m_ids.size()); }
    [[nodiscard]] uint16_t Capacity() const { return m_capacity; }
    [[nodiscard]] uint32_t operator[](uint16_t pos) const { return m_ids[pos]; }
    [[nodiscard]] const std::vector<uint32_t>& Values() const { return m_ids; }

    // Each answers false (and changes nothing) when the position is out of
    // range or the count would pass MAX_COUNT.
    bool Insert(uint32_t id, uint16_t pos);
    bool Insert(const uint32_t* ids, uint16_t count, uint16_t pos);
    bool Replace(uint32_t id, uint16_t pos);
    bool Replace(const uint32_t* ids, uint16_t count, uint16_t pos);
    bool Remove(uint16_t pos, uint16_t count = 1);
    // Calls `fn` on [from, to) until it answers false.
    void ForEach(uint16_t from, uint16_t to, const std::function<bool(uint32_t)>& fn) const;
    // Takes over `ids` as the whole content (false beyond MAX_COUNT).
    bool TakeOver(std::vector<uint32_t> ids);

private:
    void grow(size_t needed);

    std::vector<uint32_t> m_ids;
    uint16_t m_capacity = 0;
    uint8_t m_growStep;
};

} // namespace qk
