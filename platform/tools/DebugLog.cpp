// DebugLog: appends to the file named by QK_DEBUG_LOG.
//
// Each line is built first and written with one write() on an O_APPEND
// descriptor, so concurrent writers never interleave within a line.
#include "platform/tools/DebugLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace qk {

void DebugLog(std::string_view area, std::string_view text)
{
    const char* path = std::getenv("QK_DEBUG_LOG");
    if (!path || !*path)
        return;
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    std::string line;
    line.reserve(area.size() + text.size() + 3);
    line.append(area).append(": ").append(text);
    if (line.empty() || line.back() != '\n')
        line.push_back('\n');
    (void)!write(fd, line.data(), line.size());
    close(fd);
}

} // namespace qk
