// FdIo: read/write/pread/pwrite repeated over short counts and EINTR.
#include "platform/tools/FdIo.h"

#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

namespace qk {

namespace {

// Offset sentinel: -1 selects read/write at the descriptor's position instead of pread/pwrite.
constexpr int64_t AT_POSITION = -1;

bool writeLoop(int fd, const void* bytes, size_t count, int64_t offset)
{
    const auto* p = static_cast<const char*>(bytes);
    size_t done = 0;
    while (done < count) {
        // pwrite does not move the position, so the offset advances by the bytes already written.
        const ssize_t n = offset == AT_POSITION
                              ? ::write(fd, p + done, count - done)
                              : ::pwrite(fd, p + done, count - done, off_t(offset) + off_t(done));
        // An interrupted call is retried with the same remaining count.
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would repeat forever; it fails with errno set to EIO so callers
        // still have an error to map.
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool readLoop(int fd, void* bytes, size_t count, int64_t offset, size_t* got)
{
    auto* p = static_cast<char*>(bytes);
    size_t done = 0;
    bool ok = true;
    while (done < count) {
        const ssize_t n = offset == AT_POSITION
                              ? ::read(fd, p + done, count - done)
                              : ::pread(fd, p + done, count - done, off_t(offset) + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        // Zero bytes is end of file: the loop stops with ok still true and a short count.
        if (n <= 0)
            break;
        done += size_t(n);
    }
    // got is optional; it receives the bytes read even after an error.
    if (got)
        *got = done;
    return ok;
}

} // namespace

bool WriteAll(int fd, const void* bytes, size_t count)
{
    return writeLoop(fd, bytes, count, AT_POSITION);
}

bool WriteAllAt(int fd, const void* bytes, size_t count, uint64_t offset)
{
    return writeLoop(fd, bytes, count, int64_t(offset));
}

bool ReadAll(int fd, void* bytes, size_t count, size_t* got)
{
    return readLoop(fd, bytes, count, AT_POSITION, got);
}

bool ReadAllAt(int fd, void* bytes, size_t count, uint64_t offset, size_t* got)
{
    return readLoop(fd, bytes, count, int64_t(offset), got);
}

} // namespace qk
