// QkLockBytes: bytes in a vector while they are few, in an anonymous memory
// file (memfd) once they pass HEAP_LIMIT. The file's pages are filled and
// read by the kernel (pwrite, pread), so a large download is never written
// into fresh pages of the process: a first write to each such page costs a
// fault, and on virtual machines with shadow page tables those faults
// outweigh the copy many times over. Where no memory file can be had the
// bytes stay in the vector.
//
// Invariants:
//  1. The size never exceeds MAX_SIZE.
//  2. A failed write or resize leaves the bytes as they were: memory for a
//     write is found before anything is copied (vector capacity, or file
//     pages allocated with fallocate), so the copy itself cannot fail.
//  3. In the file, bytes past the size read as zeros: the file's length is
//     the size, and shrinking truncates the pages beyond it.
#include "platform/tools/QkLockBytes.h"

#include "platform/tools/Assert.h"
#include "platform/tools/FdIo.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qk {

namespace {

// Pages are allocated in the file in steps of this many bytes (MAX_SIZE is a
// multiple of it).
constexpr uint64_t ROOM_STEP = uint64_t{1} << 20;

uint64_t RoundUp(uint64_t n)
{
    return (n + ROOM_STEP - 1) / ROOM_STEP * ROOM_STEP;
}

} // namespace

QkLockBytes::~QkLockBytes()
{
    if (m_file >= 0)
        close(m_file);
}

ErrCode QkLockBytes::ReadAt(uint64_t pos, void* buffer, size_t count, size_t* read) const
{
    size_t n = 0;
    if (pos < GetSize())
        n = static_cast<size_t>(std::min<uint64_t>(count, GetSize() - pos));
    if (read)
        *read = 0;
    if (m_file < 0) {
        if (n > 0)
            std::memcpy(buffer, m_bytes.data() + pos, n);
    } else {
        size_t got = 0;
        if (!ReadAllAt(m_file, buffer, n, pos, &got) || got < n) {
            if (read)
                *read = got;
            return ERRCODE_IO_GENERAL;
        }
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
    if (m_file < 0 && end > HEAP_LIMIT && end > m_bytes.size())
        MoveToFile(end); // the vector stays when there is no file
    if (m_file >= 0) {
        if (!FileRoom(end))
            return ERRCODE_IO_CANTWRITE;
        if (!WriteAllAt(m_file, bytes, count, pos)) {
            if (pos >= m_fileSize && ftruncate(m_file, static_cast<off_t>(m_fileSize)) == 0)
                return ERRCODE_IO_CANTWRITE; // nothing of it is left
            return ERRCODE_IO_GENERAL;
        }
        m_fileSize = std::max(m_fileSize, end);
    } else if (end > m_bytes.size()) {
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
    CheckInvariants();
    return ERRCODE_NONE;
}

bool QkLockBytes::Reserve(uint64_t size)
{
    if (size > MAX_SIZE)
        return false;
    if (m_file >= 0)
        return FileRoom(size);
    if (size > HEAP_LIMIT && MoveToFile(size))
        return true;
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
    if (m_file < 0 && size > HEAP_LIMIT)
        MoveToFile(size);
    if (m_file >= 0) {
        if (!FileRoom(size) || ftruncate(m_file, static_cast<off_t>(size)) != 0)
            return ERRCODE_IO_CANTWRITE;
        if (size < m_fileSize)
            m_fileRoom = size; // the pages beyond went with the truncation
        m_fileSize = size;
        CheckInvariants();
        return ERRCODE_NONE;
    }
    try {
        m_bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return ERRCODE_IO_CANTWRITE;
    }
    CheckInvariants();
    return ERRCODE_NONE;
}

void QkLockBytes::CheckInvariants() const
{
#ifdef QK_ENABLE_ASSERTS
    QK_ASSERT(GetSize() <= MAX_SIZE, "QkLockBytes", "the size never exceeds MAX_SIZE (1)");
    if (m_file >= 0) {
        QK_ASSERT(m_bytes.empty(), "QkLockBytes", "the bytes live in one place");
        QK_ASSERT(m_fileSize <= m_fileRoom, "QkLockBytes", "every byte is backed by memory (2)");
        struct stat st {};
        QK_ASSERT(fstat(m_file, &st) == 0 && uint64_t(st.st_size) == m_fileSize, "QkLockBytes",
                  "the file's length is the size (3)");
    }
#endif
}

bool QkLockBytes::FileRoom(uint64_t end)
{
    if (end <= m_fileRoom)
        return true;
    const uint64_t room = std::min(MAX_SIZE, RoundUp(end));
#ifdef __linux__
    // Pages past the file's length, allocated without changing it.
    if (fallocate(m_file, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(m_fileRoom),
                  static_cast<off_t>(room - m_fileRoom)) != 0)
        return false;
#endif
    m_fileRoom = room;
    return true;
}

bool QkLockBytes::MoveToFile(uint64_t room)
{
#ifdef __linux__
    const int fd = memfd_create("qk-lockbytes", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    m_file = fd;
    m_fileSize = 0;
    m_fileRoom = 0;
    if (FileRoom(std::max<uint64_t>(room, m_bytes.size())) &&
        WriteAllAt(fd, m_bytes.data(), m_bytes.size(), 0)) {
        m_fileSize = m_bytes.size();
        std::vector<uint8_t>().swap(m_bytes);
        return true;
    }
    close(fd);
    m_file = -1;
#else
    (void)room;
#endif
    return false;
}

} // namespace qk
