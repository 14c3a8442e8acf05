// AppProcess: program name and file from the process itself.
#include "help/AppProcess.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace qk {

String AppProcess::GetAppName()
{
    return String(program_invocation_short_name ? program_invocation_short_name : "");
}

String AppProcess::GetAppFileName()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? String(std::string(buf, size_t(n))) : String();
}

} // namespace qk
