// QkStorageStream: the stream device over one stream element's bytes.
//
// Invariants:
//  1. m_devicePos never exceeds the element's length: seeks are clamped and a
//     write at the end extends the bytes, so no gap is ever made. (Another
//     handle on the same element may shorten it; every call clamps the
//     position to the length first.)
//  2. A stream never grows past MAX_STREAM_SIZE (what a compound file with
//     512-byte sectors holds); a write beyond fails with ERRCODE_IO_CANTWRITE.
//  3. Writing needs STREAM_WRITE on this handle and a writable root; every
//     write marks the root's document modified.
#include "platform/storage/QkStorageStream.h"

#include "platform/storage/StorageDocument.h"
#include "platform/storage/StorageNode.h"
#include "platform/tools/Assert.h"

#include <algorithm>
#include <cstring>

namespace qk {

namespace {
constexpr uint64_t MAX_STREAM_SIZE = 0x7FFFFFFF;
}

QkStorageStream::QkStorageStream(std::shared_ptr<StorageDocument> doc,
                                 std::shared_ptr<StorageNode> node, const String& name,
                                 uint16_t mode, ErrCode error)
    : m_doc(error ? nullptr : std::move(doc)), m_node(error ? nullptr : std::move(node)),
      m_name(name), m_mode(mode)
{
    SetError(error);
}

QkStorageStream::~QkStorageStream() = default;

bool QkStorageStream::usable()
{
    if (m_node && !m_node->IsDetached())
        return true;
    SetError(m_node ? ERRCODE_IO_NOTEXISTS : ERRCODE_IO_GENERAL);
    return false;
}

bool QkStorageStream::writable()
{
    if (!usable())
        return false;
    if ((m_mode & STREAM_WRITE) && m_doc->IsWritable())
        return true;
    SetError(ERRCODE_IO_ACCESSDENIED);
    return false;
}

bool QkStorageStream::Commit()
{
    return usable();
}

bool QkStorageStream::Revert()
{
    return usable();
}

size_t QkStorageStream::GetData(void* p, size_t n)
{
    if (!usable() || !(m_mode & STREAM_READ)) {
        if (m_node)
            SetError(ERRCODE_IO_ACCESSDENIED);
        return 0;
    }
    const auto& data = m_node->GetData();
    m_devicePos = std::min<uint64_t>(m_devicePos, data.size());
    const size_t got = size_t(std::min<uint64_t>(n, data.size() - m_devicePos));
    if (got)
        std::memcpy(p, data.data() + m_devicePos, got);
    m_devicePos += got;
    QK_ASSERT(m_devicePos <= data.size(), "QkStorageStream::GetData",
              "no position past the end (1)");
    return got;
}

size_t QkStorageStream::PutData(const void* p, size_t n)
{
    if (!writable())
        return 0;
    auto& data = m_node->MutableData();
    m_devicePos = std::min<uint64_t>(m_devicePos, data.size());
    if (n > MAX_STREAM_SIZE - m_devicePos)
        return 0; // the base reports the short write
    const size_t end = size_t(m_devicePos) + n;
    if (end > data.size())
        data.resize(end);
    std::memcpy(data.data() + m_devicePos, p, n);
    m_devicePos = end;
    QK_ASSERT(m_devicePos <= data.size(), "QkStorageStream::PutData",
              "a write extends the bytes, no position past the end (1)");
    QK_ASSERT(data.size() <= MAX_STREAM_SIZE, "QkStorageStream::PutData",
              "no stream grows past the largest a file holds (2)");
    m_doc->MarkModified();
    QK_ASSERT(m_doc->IsModified(), "QkStorageStream::PutData",
              "every write marks the document modified (3)");
    return n;
}

uint64_t QkStorageStream::SeekPos(uint64_t pos)
{
    if (!usable())
        return 0;
    m_devicePos = std::min<uint64_t>(pos, m_node->GetData().size());
    return m_devicePos;
}

bool QkStorageStream::FlushData()
{
    return usable();
}

bool QkStorageStream::SetSize(uint64_t n)
{
    if (!writable())
        return false;
    if (n > MAX_STREAM_SIZE)
        return false;
    auto& data = m_node->MutableData();
    if (n != data.size()) {
        data.resize(size_t(n));
        m_doc->MarkModified();
    }
    QK_ASSERT(m_doc->IsWritable() && (m_mode & STREAM_WRITE), "QkStorageStream::SetSize",
              "only a writer on a writable root changes the bytes (3)");
    m_devicePos = std::min<uint64_t>(m_devicePos, n);
    QK_ASSERT(m_devicePos <= data.size(), "QkStorageStream::SetSize",
              "no position past the end (1)");
    QK_ASSERT(data.size() <= MAX_STREAM_SIZE, "QkStorageStream::SetSize",
              "no stream grows past the largest a file holds (2)");
    SyncPosition(m_devicePos);
    return true;
}

} // namespace qk
