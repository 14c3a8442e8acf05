// ArchiveEntryStream: a read-only stream over the bytes of one archive entry.
//
// The bytes are owned and never change. Writes and size changes are refused
// with ERRCODE_IO_ACCESSDENIED; seeks past the end stop at the end.
#include "platform/archive/ArchiveEntryStream.h"

#include <algorithm>
#include <cstring>

namespace qk {

ArchiveEntryStream::ArchiveEntryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

size_t ArchiveEntryStream::GetData(void* p, size_t n)
{
    const size_t avail = m_bytes.size() - static_cast<size_t>(m_devicePos);
    const size_t count = std::min(n, avail);
    if (count > 0)
        std::memcpy(p, m_bytes.data() + m_devicePos, count);
    m_devicePos += count;
    return count;
}

size_t ArchiveEntryStream::PutData(const void*, size_t)
{
    SetError(ERRCODE_IO_ACCESSDENIED);
    return 0;
}

uint64_t ArchiveEntryStream::SeekPos(uint64_t pos)
{
    m_devicePos = std::min<uint64_t>(pos, m_bytes.size());
    return m_devicePos;
}

bool ArchiveEntryStream::SetSize(uint64_t)
{
    SetError(ERRCODE_IO_ACCESSDENIED);
    return false;
}

} // namespace qk
