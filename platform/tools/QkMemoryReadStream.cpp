// QkMemoryReadStream: the device functions over a fixed byte vector.
//
// The bytes change only through SetBytes. Writes and size changes are
// refused with ERRCODE_IO_ACCESSDENIED; seeks past the end stop at the end.
#include "platform/tools/QkMemoryReadStream.h"

#include <algorithm>
#include <cstring>

namespace qk {

QkMemoryReadStream::QkMemoryReadStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

void QkMemoryReadStream::SetBytes(std::vector<uint8_t> bytes)
{
    m_bytes = std::move(bytes);
    m_devicePos = 0;
    SyncPosition(0);
}

size_t QkMemoryReadStream::GetData(void* p, size_t n)
{
    const size_t avail = m_bytes.size() - static_cast<size_t>(m_devicePos);
    const size_t count = std::min(n, avail);
    if (count > 0)
        std::memcpy(p, m_bytes.data() + m_devicePos, count);
    m_devicePos += count;
    return count;
}

size_t QkMemoryReadStream::PutData(const void*, size_t)
{
    SetError(ERRCODE_IO_ACCESSDENIED);
    return 0;
}

uint64_t QkMemoryReadStream::SeekPos(uint64_t pos)
{
    m_devicePos = std::min<uint64_t>(pos, m_bytes.size());
    return m_devicePos;
}

bool QkMemoryReadStream::SetSize(uint64_t)
{
    SetError(ERRCODE_IO_ACCESSDENIED);
    return false;
}

} // namespace qk
