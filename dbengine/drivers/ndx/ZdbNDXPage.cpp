// ZdbNDXPage: page decoding and encoding.
#include "dbengine/drivers/ndx/ZdbNDXPage.h"

#include "platform/tools/BinaryReader.h"
#include "platform/tools/ByteOrder.h"

#include <cstring>

namespace qk {

bool ZdbNDXPage::Read(const uint8_t* block, const ZdbNDXHeader& header)
{
    BinaryReader in(std::span<const uint8_t>(block, ZdbNDXHeader::BLOCK),
                    NumberFormat::LITTLEENDIAN);
    uint32_t countWord = 0;
    in.Read(countWord);
    in.Read(m_left);
    const uint16_t count = uint16_t(countWord & 0xFFFF);
    m_modified = false;
    if (count > header.maxEntries) {
        m_entries.clear();
        return false;
    }
    // Entries already here are overwritten in place: a page read again and
    // again keeps its keys' memory.
    m_entries.resize(count);
    uint64_t at = 8;
    for (ZdbNDXNode& e : m_entries) {
        in.Seek(at);
        in.Read(e.record);
        in.ReadBytes(e.key, header.keyLength);
        in.Seek(at + header.entrySize - 4);
        in.Read(e.child);
        at += header.entrySize;
    }
    return in.Ok();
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
