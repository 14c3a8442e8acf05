// QkFileStream: files through POSIX descriptors, with buffered reads and
// writes and share modes made of OFD byte-range locks.
//
// Share modes. Four lock bytes far past any real data stand for "open for
// reading", "open for writing", "denies reading" and "denies writing". An
// open takes a shared lock on the byte of each access it has and each denial
// it makes, then asks (F_OFD_GETLK, which ignores its own locks) whether any
// other open holds the opposite byte:
//
//   my access READ  <-> someone's DENY READ     my DENY READ  <-> someone's access READ
//   my access WRITE <-> someone's DENY WRITE    my DENY WRITE <-> someone's access WRITE
//
// Locks are placed before the check, so two racing opens that conflict can
// both fail but can never both succeed. OFD locks belong to the open file
// description: two opens in one process conflict like two processes, and
// closing the descriptor drops them. Nothing ever waits.
//
// Buffering. Invariants:
//  1. m_filePos is the stream position (what QkStream::Tell says).
//  2. m_writeBuf holds bytes for [m_writeStart, m_writeStart + size) not yet
//     in the file; it is written out before any read, resize or close.
//  3. m_readBuf holds the file's bytes at [m_readStart, +m_readLength); any
//     write empties it. Its memory is kept for the next read and never
//     cleared first: pread fills what is used.
#include "platform/tools/QkFileStream.h"

#include "platform/tools/Assert.h"
#include "platform/tools/FdIo.h"
#include "platform/tools/OfdShareLock.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace qk {
namespace {

// Offsets of the share-mode lock bytes: the top of the off_t range, where no
// file has data.
constexpr off_t LOCK_BASE = std::numeric_limits<off_t>::max() - 8;

constexpr size_t MIN_BUFFER = 512;

} // namespace

QkFileStream::QkFileStream(const std::string& path, uint16_t mode)
{
    Open(path, mode);
}

QkFileStream::~QkFileStream()
{
    Close();
}

bool QkFileStream::Open(const std::string& path, uint16_t mode)
{
    Close();
    ResetError();
    SyncPosition(0);
    m_path = path;
    m_mode = mode;
    m_filePos = 0;
    m_canWrite = (mode & STREAM_WRITE) != 0;
    m_canRead = (mode & STREAM_READ) != 0 || !m_canWrite;

    int flags = O_CLOEXEC;
    const bool regularOnly = (mode & STREAM_REGULAR_ONLY) != 0;
    if (regularOnly)
        flags |= O_NONBLOCK; // a FIFO's open would wait for its other end
    if (m_canWrite) {
        if (!(mode & STREAM_NOCREATE))
            flags |= O_CREAT;
        if (mode & STREAM_TRUNC)
            flags |= O_TRUNC;
    }
    // Share locks need a readable descriptor, so writers open read-write
    // when the file allows it.
    int access = m_canWrite ? O_RDWR : O_RDONLY;
    int fd = ::open(path.c_str(), flags | access, 0666);
    if (fd < 0 && m_canWrite && !m_canRead && errno == EACCES) {
        access = O_WRONLY;
        fd = ::open(path.c_str(), flags | access, 0666);
    }
    if (fd < 0) {
        SetError(ErrCodeFromErrno(errno, m_canWrite));
        return false;
    }
    struct stat st {};
    const bool statted = fstat(fd, &st) == 0;
    if ((statted && S_ISDIR(st.st_mode)) || (regularOnly && (!statted || !S_ISREG(st.st_mode)))) {
        ::close(fd);
        SetError(m_canWrite ? ERRCODE_IO_CANTCREATE : ERRCODE_IO_NOTEXISTS);
        return false;
    }
    if (regularOnly)
        (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_fd = fd;
    if (!takeShareLocks(access == O_WRONLY)) {
        ::close(m_fd);
        m_fd = -1;
        SetError(ERRCODE_IO_LOCKVIOLATION);
        return false;
    }
    return true;
}

bool QkFileStream::takeShareLocks(bool writeOnly)
{
    if (writeOnly)
        return true; // a write-only descriptor cannot hold shared locks
    OfdShareLock share;
    share.read = m_canRead;
    share.write = m_canWrite;
    share.denyRead = (m_mode & (STREAM_SHARE_DENYREAD | STREAM_SHARE_DENYALL)) != 0;
    share.denyWrite = (m_mode & (STREAM_SHARE_DENYWRITE | STREAM_SHARE_DENYALL)) != 0;
    return share.PlaceLocks(m_fd, LOCK_BASE) && !share.Conflicts(m_fd, LOCK_BASE);
}

void QkFileStream::Close()
{
    if (m_fd < 0)
        return;
    if (!flushWrites())
        SetError(ERRCODE_IO_CANTWRITE);
    ::close(m_fd);
    m_fd = -1;
    m_readLength = 0;
    m_writeBuf.clear();
}

size_t QkFileStream::bufferLimit() const
{
    return std::max(GetBufferSize(), MIN_BUFFER);
}

bool QkFileStream::flushWrites()
{
    const bool ok = WriteAllAt(m_fd, m_writeBuf.data(), m_writeBuf.size(), m_writeStart);
    if (!ok)
        SetError(ErrCodeFromErrno(errno, /*writing=*/true));
    m_writeBuf.clear();
    return ok;
}

size_t QkFileStream::GetData(void* p, size_t n)
{
    if (m_fd < 0) {
        SetError(ERRCODE_IO_GENERAL);
        return 0;
    }
    if (!m_canRead) {
        SetError(ERRCODE_IO_ACCESSDENIED);
        return 0;
    }
    QK_ASSERT(m_filePos == Tell(), "QkFileStream::GetData", "the file position is the stream's");
    if (!m_writeBuf.empty() && !flushWrites())
        return 0;
    QK_ASSERT(m_writeBuf.empty(), "QkFileStream::GetData", "pending writes reach the file first");
    auto* out = static_cast<char*>(p);
    size_t got = 0;
    while (got < n) {
        // Serve from the read-ahead when it covers the position.
        if (m_filePos >= m_readStart && m_filePos < m_readStart + m_readLength) {
            const size_t off = size_t(m_filePos - m_readStart);
            const size_t take = std::min(n - got, m_readLength - off);
            std::memcpy(out + got, m_readBuf.get() + off, take);
            got += take;
            m_filePos += take;
            continue;
        }
        const size_t want = n - got;
        const size_t limit = bufferLimit();
        const bool direct = want >= limit;
        char* dst = direct ? out + got : nullptr;
        if (!direct) {
            if (m_readCapacity < limit) {
                m_readBuf = std::make_unique_for_overwrite<char[]>(limit);
                m_readCapacity = limit;
            }
            m_readLength = 0;
            dst = m_readBuf.get();
        }
        const ssize_t r = ::pread(m_fd, dst, direct ? want : limit, off_t(m_filePos));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            m_readLength = 0;
            SetError(ErrCodeFromErrno(errno));
            break;
        }
        if (direct) {
            if (r == 0)
                break;
            got += size_t(r);
            m_filePos += uint64_t(r);
        } else {
            m_readLength = size_t(r);
            m_readStart = m_filePos;
            if (r == 0)
                break;
        }
    }
    return got;
}

size_t QkFileStream::PutData(const void* p, size_t n)
{
    if (m_fd < 0) {
        SetError(ERRCODE_IO_GENERAL);
        return 0;
    }
    if (!m_canWrite) {
        SetError(ERRCODE_IO_ACCESSDENIED);
        return 0;
    }
    QK_ASSERT(m_filePos == Tell(), "QkFileStream::PutData", "the file position is the stream's");
    m_readLength = 0;
    if (!m_writeBuf.empty() && m_writeStart + m_writeBuf.size() != m_filePos && !flushWrites())
        return 0;
    if (m_writeBuf.empty())
        m_writeStart = m_filePos;
    const auto* in = static_cast<const char*>(p);
    m_writeBuf.insert(m_writeBuf.end(), in, in + n);
    m_filePos += n;
    QK_ASSERT(m_writeStart + m_writeBuf.size() == m_filePos, "QkFileStream::PutData",
              "the write buffer ends at the stream position");
    if (m_writeBuf.size() >= bufferLimit() && !flushWrites())
        return 0;
    return n;
}

uint64_t QkFileStream::SeekPos(uint64_t pos)
{
    if (m_fd < 0)
        return 0;
    if (pos == std::numeric_limits<uint64_t>::max()) {
        struct stat st {};
        if (fstat(m_fd, &st) != 0) {
            SetError(ErrCodeFromErrno(errno));
            return m_filePos;
        }
        pos = uint64_t(st.st_size);
        if (!m_writeBuf.empty())
            pos = std::max<uint64_t>(pos, m_writeStart + m_writeBuf.size());
    }
    if (pos > uint64_t(LOCK_BASE))
        pos = uint64_t(LOCK_BASE); // the lock bytes are not data
    m_filePos = pos;
    return pos;
}

bool QkFileStream::FlushData()
{
    return m_fd < 0 || flushWrites();
}

bool QkFileStream::Sync()
{
    if (m_fd < 0 || !flushWrites())
        return false;
    if (::fsync(m_fd) != 0) {
        SetError(ErrCodeFromErrno(errno, /*writing=*/true));
        return false;
    }
    return true;
}

bool QkFileStream::SetSize(uint64_t n)
{
    if (m_fd < 0 || !m_canWrite || !flushWrites())
        return false;
    m_readLength = 0;
    if (n > uint64_t(LOCK_BASE) || ::ftruncate(m_fd, off_t(n)) != 0) {
        SetError(ErrCodeFromErrno(errno, /*writing=*/true));
        return false;
    }
    return true;
}

} // namespace qk
