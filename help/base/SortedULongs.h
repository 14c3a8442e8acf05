// SortedULongs: an ascending set of 32-bit values with a 16-bit count.
#pragma once

#include "platform/tools/Export.h"

#include <cstdint>
#include <vector>

namespace qk {

class QK_EXPORT SortedULongs {
public:
    static constexpr uint16_t MAX_COUNT = 0xFFFF;
    static constexpr uint16_t TO_END = 0xFFFF;

    [[nodiscard]] uint16_t Count() const { return uint16_t(m_values.size()); }
    [[nodiscard]] uint32_t operator[](uint16_t pos) const { return m_values[pos]; }

    // True when the value was new (and the set not full).
    bool Insert(uint32_t value);
    bool Insert(uint32_t value, uint16_t& pos);
    void Insert(const uint32_t* values, uint16_t count);
    // Values [from, to) of another set; `to` TO_END means its end.
    void Insert(const SortedULongs& other, uint16_t from, uint16_t to = TO_END);
    void Remove(uint16_t pos, uint16_t count = 1);
    // Removes `count` entries from the value's position when it is present.
    void RemoveValue(uint32_t value, uint16_t count = 1);
    // Found or not; `pos` receives the position or the insertion position.
    bool Seek_Entry(uint32_t value, uint16_t* pos = nullptr) const;

private:
    std::vector<uint32_t> m_values;
};

} // namespace qk
