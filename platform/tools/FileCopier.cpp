// FileCopier: file copies through a temporary file beside the target.
//
// What it guarantees about the files it touches (outside state, so kept by
// construction and checked by tests/FileCopierTest.cpp, not asserted):
//  1. The target name appears only for a complete copy: data, mode and
//     times are written into an O_EXCL temporary ".<name>.XXXXXX" in the
//     target folder, which is then linked (no replace) or renamed (replace)
//     into place; on any failure the temporary is removed.
//  2. A file is never copied or moved onto itself (device and inode).
//  3. A move across file systems either ends with the file at the target
//     and no source, or with the source untouched and no target.
#include "platform/tools/FileCopier.h"

#include "platform/tools/FdIo.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace qk {

namespace {

constexpr size_t COPY_CHUNK = 1 << 20;

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int Get() const { return m_fd; }
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool CopyBytes(int in, int out, off_t size)
{
    // copy_file_range shares extents where the file system can; older
    // kernels and some file systems refuse it across devices.
    off_t left = size;
    bool plain = false;
    while (left > 0 && !plain) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, COPY_CHUNK, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                      errno == EBADF)) {
            plain = true;
            break;
        }
        if (n < 0)
            return false;
        if (n == 0)
            return true; // the file shrank while copied: what was there is copied
        left -= n;
    }
    if (!plain)
        return true;
    std::vector<char> buffer(COPY_CHUNK);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!WriteAll(out, buffer.data(), size_t(n)))
            return false;
    }
}

String TempNameIn(const DirEntry& dir, const String& name)
{
    static const char ALPHABET[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    String s = "." + name + ".";
    for (int i = 0; i < 8; ++i)
        s += ALPHABET[rd() % (sizeof ALPHABET - 1)];
    return (dir + DirEntry(s)).GetFull();
}

bool StatFile(const DirEntry& e, struct stat& st)
{
    return ::stat(e.GetFull().c_str(), &st) == 0;
}

} // namespace

bool FileCopier::IsSameFile(const DirEntry& a, const DirEntry& b)
{
    struct stat sa {
    }, sb{};
    return StatFile(a, sa) && StatFile(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

FileCopyResult FileCopier::Copy(const DirEntry& from, const DirEntry& to, FileReplace replace)
{
    Fd in(::open(from.GetFull().c_str(), O_RDONLY | O_CLOEXEC));
    struct stat src {};
    if (in.Get() < 0 || ::fstat(in.Get(), &src) != 0 || !S_ISREG(src.st_mode))
        return FileCopyResult::NO_SOURCE;
    struct stat dst {};
    if (::lstat(to.GetFull().c_str(), &dst) == 0) {
        struct stat followed {};
        if (::stat(to.GetFull().c_str(), &followed) == 0 && followed.st_dev == src.st_dev &&
            followed.st_ino == src.st_ino)
            return FileCopyResult::SAME_FILE;
        if (replace == FileReplace::NEVER)
            return FileCopyResult::TARGET_EXISTS;
        if (S_ISDIR(dst.st_mode))
            return FileCopyResult::WRITE_FAILED;
    }

    const DirEntry folder = to.GetPath();
    String temp;
    int fd = -1;
    for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
        temp = TempNameIn(folder, to.GetName());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return FileCopyResult::WRITE_FAILED;
    Fd out(fd);
    const timespec times[2] = {src.st_atim, src.st_mtim};
    bool ok = CopyBytes(in.Get(), out.Get(), src.st_size) &&
              ::fchmod(out.Get(), src.st_mode & 07777 & ~mode_t(S_ISUID | S_ISGID)) == 0 &&
              ::futimens(out.Get(), times) == 0 && out.Close();
    if (ok) {
        if (replace == FileReplace::ALWAYS)
            ok = ::rename(temp.c_str(), to.GetFull().c_str()) == 0;
        else
            ok = ::link(temp.c_str(), to.GetFull().c_str()) == 0;
    }
    ::unlink(temp.c_str()); // after a link the target keeps the data
    if (!ok)
        return errno == EEXIST ? FileCopyResult::TARGET_EXISTS : FileCopyResult::WRITE_FAILED;
    return FileCopyResult::OK;
}

FileCopyResult FileCopier::Move(const DirEntry& from, const DirEntry& to, FileReplace replace)
{
    struct stat src {};
    if (::lstat(from.GetFull().c_str(), &src) != 0)
        return FileCopyResult::NO_SOURCE;
    if (IsSameFile(from, to))
        return FileCopyResult::SAME_FILE;
    const std::string a = from.GetFull(), b = to.GetFull();
    int r = replace == FileReplace::ALWAYS
                ? ::rename(a.c_str(), b.c_str())
                : ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE);
    if (r != 0 && (errno == EINVAL || errno == ENOSYS) && replace == FileReplace::NEVER) {
        // A file system without no-replace renames: check, then rename.
        struct stat st {};
        if (::lstat(b.c_str(), &st) == 0)
            return FileCopyResult::TARGET_EXISTS;
        r = ::rename(a.c_str(), b.c_str());
    }
    if (r == 0)
        return FileCopyResult::OK;
    if (errno == EEXIST)
        return FileCopyResult::TARGET_EXISTS;
    if (errno != EXDEV)
        return FileCopyResult::WRITE_FAILED; // the source was there a moment ago
    const FileCopyResult copied = Copy(from, to, replace);
    if (copied != FileCopyResult::OK)
        return copied;
    if (::unlink(a.c_str()) != 0) {
        ::unlink(b.c_str()); // one file, the original
        return FileCopyResult::DELETE_FAILED;
    }
    return FileCopyResult::OK;
}

} // namespace qk
