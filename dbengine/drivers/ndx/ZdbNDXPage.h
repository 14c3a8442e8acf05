// ZdbNDXPage: one 512-byte page of an NDX tree as held in memory.
//
//   offset 0  entry count (4; the low 16 bits are used)
//          4  leftmost child page (0 on a leaf)
//          8  entries at the header's entry size
#pragma once

#include "dbengine/drivers/ndx/ZdbNDXHeader.h"
#include "dbengine/drivers/ndx/ZdbNDXNode.h"

#include <vector>

namespace qk {

class ZdbNDXPage {
public:
    explicit ZdbNDXPage(uint32_t number) : m_number(number) {}

    // Decodes `block` in place of what the page held; false when its entry
    // count exceeds the header's page capacity (the page is then unusable).
    bool Read(const uint8_t* block, const ZdbNDXHeader& header);
    void Write(uint8_t* block, const ZdbNDXHeader& header) const;

    [[nodiscard]] uint32_t Number() const { return m_number; }
    [[nodiscard]] bool IsLeaf() const { return m_left == 0; }
    [[nodiscard]] uint16_t Count() const { return uint16_t(m_entries.size()); }
    // The child before entry `i`: the leftmost child for 0, else the right
    // child of entry i - 1.
    [[nodiscard]] uint32_t ChildBefore(size_t i) const
    {
        return i == 0 ? m_left : m_entries[i - 1].child;
    }
    void SetChildBefore(size_t i, uint32_t page)
    {
        if (i == 0)
            m_left = page;
        else
            m_entries[i - 1].child = page;
        m_modified = true;
    }

    uint32_t m_left = 0;
    std::vector<ZdbNDXNode> m_entries;
    bool m_modified = false;

private:
    uint32_t m_number;
};

} // namespace qk
