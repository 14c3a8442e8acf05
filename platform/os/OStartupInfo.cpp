// OStartupInfo: the descriptor number comes from the environment variable
// OProcess sets; it is checked to be an open stream socket before use, and
// made close-on-exec again.
#include "platform/os/OStartupInfo.h"

#include "platform/os/OProcess.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace qk {

bool OStartupInfo::acceptIOResource(OStreamSocket& socket)
{
    const char* text = std::getenv(OProcess::IO_RESOURCE_VARIABLE);
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    const long fd = std::strtol(text, &end, 10);
    unsetenv(OProcess::IO_RESOURCE_VARIABLE);
    if (errno != 0 || *end || fd < 0 || fd > 1 << 20)
        return false;
    struct stat st {};
    int type = 0;
    socklen_t length = sizeof type;
    if (fstat(int(fd), &st) != 0 || !S_ISSOCK(st.st_mode) ||
        getsockopt(int(fd), SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
        return false;
    const int flags = fcntl(int(fd), F_GETFD);
    if (flags >= 0)
        fcntl(int(fd), F_SETFD, flags | FD_CLOEXEC);
    socket = OStreamSocket(int(fd));
    return true;
}

} // namespace qk
