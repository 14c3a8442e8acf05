// QkLockBytes: bytes in one vector. Invariant: the size never exceeds
// MAX_SIZE, and a failed write or resize leaves the bytes as they were.
// Writes at the end append (growing geometrically, without zero-filling what
// is written over at once).
#include "platform/tools/QkLockBytes.h"

#include <algorithm>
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
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    if (end > m_bytes.size()) {
        // All memory first, so nothing below can fail.
        if (end > m_bytes.capacity() &&
            !Reserve(std::min<uint64_t>(MAX_SIZE, std::max<uint64_t>(end, m_bytes.capacity() * 2))))
            return ERRCODE_IO_CANTWRITE;
        if (pos > m_bytes.size())
            m_bytes.resize(static_cast<size_t>(pos)); // the gap reads as zeros
        const size_t inside = static_cast<size_t>(m_bytes.size() - pos);
        std::memcpy(m_bytes.data() + pos, bytes, inside);
        m_bytes.insert(m_bytes.end(), bytes + inside, bytes + count);
    } else if (count > 0) {
        std::memcpy(m_bytes.data() + pos, bytes, count);
    }
    if (written)
        *written = count;
    return ERRCODE_NONE;
}

bool QkLockBytes::Reserve(uint64_t size)
{
    if (size > MAX_SIZE)
        return false;
    try {
        m_bytes.reserve(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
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
