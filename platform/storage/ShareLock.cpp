// ShareLock: share modes of root storages as OFD locks on a side file.
//
// Lock file bytes 0..3 stand for "open for reading", "open for writing",
// "denies reading", "denies writing". An open takes a shared lock on the byte
// of each access it has and each denial it makes, then asks (F_OFD_GETLK,
// which ignores the asker's own locks) whether another open holds a byte that
// conflicts: its access against their denials, its denials against their
// access. Two opens racing may both see each other and both fail, but can
// never both succeed.
//
// The lock protocol it keeps with other processes (outside state, kept by
// construction and checked by tests/ShareModeTest.cpp, not asserted):
//  1. A held lock is on the inode the lock path names: after locking, the
//     path is checked to still name the descriptor's inode, else the open is
//     retried on the new file (the last holder may have removed the old one).
//  2. The lock file is removed only by a holder that gets an exclusive lock
//     over all four bytes, i.e. when no one else holds any.
#include "platform/storage/ShareLock.h"

#include "platform/tools/OfdShareLock.h"
#include "platform/tools/QkStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace qk {

namespace {

constexpr int MAX_TRIES = 8;

bool sameInode(int fd, const String& path)
{
    struct stat a {
    }, b{};
    return fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace

ShareLock::~ShareLock()
{
    Release();
}

String ShareLock::LockFileName(const String& document)
{
    const std::filesystem::path p(static_cast<const std::string&>(document));
    std::string name(".");
    name.append(p.filename().string()).append(".lock");
    return String((p.parent_path() / name).string());
}

ErrCode ShareLock::Acquire(const String& document, uint16_t streamMode)
{
    Release();
    const bool write = (streamMode & STREAM_WRITE) != 0;
    const bool denyAll = (streamMode & STREAM_SHARE_DENYALL) != 0;
    const bool noShareBits = (streamMode & 0xF00) == 0;
    OfdShareLock share;
    share.read = (streamMode & STREAM_READ) != 0;
    share.write = write;
    share.denyRead = denyAll || (streamMode & STREAM_SHARE_DENYREAD);
    // A writer that names no share mode still keeps other writers out.
    share.denyWrite = denyAll || (streamMode & STREAM_SHARE_DENYWRITE) || (write && noShareBits);
    const String path = LockFileName(document);

    for (int attempt = 0; attempt < MAX_TRIES; ++attempt) {
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0 && !write)
            fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (!write && (errno == EACCES || errno == EROFS || errno == ENOENT))
                return ERRCODE_NONE; // read-only folder: no writer can commit here
            return ErrCodeFromErrno(errno, true);
        }
        if (!share.PlaceLocks(fd, /*base=*/0)) {
            // Only a last holder removing the file locks exclusively: wait a
            // moment and open whatever file the path names then.
            const int err = errno;
            close(fd);
            if (err != EAGAIN && err != EACCES)
                return ErrCodeFromErrno(err);
            usleep(1000);
            continue;
        }
        if (!sameInode(fd, path)) {
            close(fd); // removed or replaced by its last holder meanwhile
            continue;
        }
        if (share.Conflicts(fd, /*base=*/0)) {
            close(fd);
            return ERRCODE_IO_LOCKVIOLATION;
        }
        m_fd = fd;
        m_path = path;
        return ERRCODE_NONE;
    }
    return ERRCODE_IO_LOCKVIOLATION;
}

void ShareLock::Release()
{
    if (m_fd < 0)
        return;
    // An exclusive lock over every byte succeeds only when no one else holds
    // one; then the file can go (a newcomer that opened it meanwhile finds
    // the inode gone and retries).
    if (OfdShareLock::Lock(m_fd, F_WRLCK, 0, 4) && sameInode(m_fd, m_path))
        unlink(m_path.c_str());
    close(m_fd);
    m_fd = -1;
    m_path.clear();
}

} // namespace qk
