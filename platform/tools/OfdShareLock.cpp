// OfdShareLock: the lock and query calls behind share modes.
//
// OFD locks belong to the open file description: two opens in one process
// conflict like two processes, closing the descriptor drops them, and
// F_OFD_GETLK ignores the asker's own locks. Nothing here ever waits.
#include "platform/tools/OfdShareLock.h"

#include <fcntl.h>

namespace qk {

namespace {

constexpr off_t ACCESS_READ = 0;
constexpr off_t ACCESS_WRITE = 1;
constexpr off_t DENY_READ = 2;
constexpr off_t DENY_WRITE = 3;

} // namespace

bool OfdShareLock::Lock(int fd, short type, off_t at, off_t len)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = len;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool OfdShareLock::HeldByOther(int fd, off_t at)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return true;
    return fl.l_type != F_UNLCK;
}

bool OfdShareLock::PlaceLocks(int fd, off_t base) const
{
    return (!read || Lock(fd, F_RDLCK, base + ACCESS_READ)) &&
           (!write || Lock(fd, F_RDLCK, base + ACCESS_WRITE)) &&
           (!denyRead || Lock(fd, F_RDLCK, base + DENY_READ)) &&
           (!denyWrite || Lock(fd, F_RDLCK, base + DENY_WRITE));
}

bool OfdShareLock::Conflicts(int fd, off_t base) const
{
    return (read && HeldByOther(fd, base + DENY_READ)) ||
           (write && HeldByOther(fd, base + DENY_WRITE)) ||
           (denyRead && HeldByOther(fd, base + ACCESS_READ)) ||
           (denyWrite && HeldByOther(fd, base + ACCESS_WRITE));
}

} // namespace qk
