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

} // namespace qk::test
