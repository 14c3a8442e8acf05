// QkMemoryStream: the device functions over a std::vector.
//
// Invariants: m_at may exceed m_data.size() after a seek; reads there give
// nothing, a write first fills the gap with zero bytes. Growth that the
// allocator refuses is a short write (the stream reports ERRCODE_IO_CANTWRITE),
// never an exception.
#include "platform/tools/QkMemoryStream.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace qk {

QkMemoryStream::QkMemoryStream(const void* p, size_t n)
    : m_data(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n)
{
}

QkMemoryStream::QkMemoryStream(std::vector<uint8_t> bytes) : m_data(std::move(bytes)) {}

std::vector<uint8_t> QkMemoryStream::TakeBytes()
{
    std::vector<uint8_t> out = std::move(m_data);
    m_data.clear();
    m_at = 0;
    SyncPosition(0);
    return out;
}

size_t QkMemoryStream::GetData(void* p, size_t n)
{
    if (m_at >= m_data.size())
        return 0;
    const size_t avail = m_data.size() - size_t(m_at);
    const size_t take = n < avail ? n : avail;
    std::memcpy(p, m_data.data() + m_at, take);
    m_at += take;
    return take;
}

size_t QkMemoryStream::PutData(const void* p, size_t n)
{
    if (m_at > std::numeric_limits<size_t>::max() - n)
        return 0;
    const size_t end = size_t(m_at) + n;
    const auto* bytes = static_cast<const uint8_t*>(p);
    try {
        if (m_at == m_data.size()) {
            // Appended as it is copied: no zeros written first.
            m_data.insert(m_data.end(), bytes, bytes + n);
            m_at = end;
            return n;
        }
        if (end > m_data.size())
            m_data.resize(end);
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const std::length_error&) {
        return 0;
    }
    std::memcpy(m_data.data() + m_at, bytes, n);
    m_at = end;
    return n;
}

uint64_t QkMemoryStream::SeekPos(uint64_t pos)
{
    m_at = pos == std::numeric_limits<uint64_t>::max() ? m_data.size() : pos;
    return m_at;
}

bool QkMemoryStream::SetSize(uint64_t n)
{
    if (n > m_data.max_size())
        return false;
    try {
        m_data.resize(size_t(n));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

} // namespace qk
