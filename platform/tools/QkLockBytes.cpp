// QkLockBytes: bytes in one vector. Invariant: the size never exceeds
// MAX_SIZE, and a failed write or resize leaves the bytes as they were.
#include "platform/tools/QkLockBytes.h"

#include <cstring>
#include <new>

namespace qk {

ErrCode QkLockBytes::ReadAt(uint64_t pos, void* buffer, size_t count, size_t* read) const
{
    size_t n = 0;
    if (pos < m_bytes.size()) {
        n = static_cast<size_t>(std::min<uint64_t>(count, m_bytes.size() - pos));
        std::memcpy(buffer, m_bytes.data() + pos, n);
    }
    if (read)
        *read = n;
    return ERRCODE_NONE;
}

ErrCode QkLockBytes::WriteAt(uint64_t pos, const void* buffer, size_t count, size_t* written)
{
    if (written)
        *written = 0;
    if (pos > MAX_SIZE || count > MAX_SIZE - pos)
        return ERRCODE_IO_CANTWRITE;
    const uint64_t end = pos + count;
    try {
        if (end > m_bytes.size())
            m_bytes.resize(static_cast<size_t>(end));
    } catch (const std::bad_alloc&) {
        return ERRCODE_IO_CANTWRITE;
    }
    if (count > 0)
        std::memcpy(m_bytes.data() + pos, buffer, count);
    if (written)
        *written = count;
    return ERRCODE_NONE;
}

ErrCode QkLockBytes::SetSize(uint64_t size)
{
    if (size > MAX_SIZE)
        return ERRCODE_IO_CANTWRITE;
    try {
        m_bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return ERRCODE_IO_CANTWRITE;
    }
    return ERRCODE_NONE;
}

} // namespace qk
