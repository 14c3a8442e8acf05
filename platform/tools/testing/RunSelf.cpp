// RunSelf: /proc/self/exe through std::system; output is dropped.
#include "platform/tools/testing/RunSelf.h"

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace qk::test {

int RunSelf(const std::string& env, const std::string& prefix, const std::string& filter)
{
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return -1;
    self[n] = '\0';
    const std::string cmd = env + " " + prefix + " '" + std::string(self) + "' --gtest_filter='" +
                            filter + "' --gtest_also_run_disabled_tests >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TmpfsNamespacePrefix(const std::string& mountVar, bool asNobody)
{
    const std::string user =
        asNobody ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
    return "unshare -m --propagation private sh -c 'mount -t tmpfs -o size=8m,mode=1777 qktmpfs "
           "\"$" +
           mountVar + "\" && exec " + user + "\"$0\" \"$@\"'";
}

} // namespace qk::test
