// ZdbNDXPage: page decoding and encoding.
#include "dbengine/drivers/ndx/ZdbNDXPage.h"

#include <cstring>

namespace qk {

namespace {

uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

} // namespace

bool ZdbNDXPage::Read(const uint8_t* block, const ZdbNDXHeader& header)
{
    const uint16_t count = uint16_t(Get32(block) & 0xFFFF);
    m_left = Get32(block + 4);
    m_entries.clear();
    m_modified = false;
    if (count > header.maxEntries)
        return false;
    m_entries.resize(count);
    const uint8_t* p = block + 8;
    for (ZdbNDXNode& e : m_entries) {
        e.record = Get32(p);
        e.key.assign(reinterpret_cast<const char*>(p + 4), header.keyLength);
        e.child = Get32(p + header.entrySize - 4);
        p += header.entrySize;
    }
    return true;
}

void ZdbNDXPage::Write(uint8_t* block, const ZdbNDXHeader& header) const
{
    std::memset(block, 0, ZdbNDXHeader::BLOCK);
    Put32(block, Count());
    Put32(block + 4, m_left);
    uint8_t* p = block + 8;
    const bool interior = !IsLeaf();
    for (const ZdbNDXNode& e : m_entries) {
        // Interior entries name no record (readers take one for a leaf's).
        Put32(p, interior ? 0 : e.record);
        std::memcpy(p + 4, e.key.data(), std::min<size_t>(e.key.size(), header.keyLength));
        Put32(p + header.entrySize - 4, e.child);
        p += header.entrySize;
    }
}

} // namespace qk
