// RunSelf: /proc/self/exe through RunProgram.
#include "platform/tools/testing/RunSelf.h"

#include <unistd.h>

namespace qk::test {

ProgramResult RunSelf(const std::vector<std::string>& env, const std::vector<std::string>& prefix,
                      const std::string& filter)
{
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    self[n] = '\0';
    std::vector<std::string> argv = prefix;
    argv.insert(argv.end(), {self, "--gtest_filter=" + filter, "--gtest_also_run_disabled_tests"});
    return RunProgram(argv, std::nullopt, {.folder = {}, .env = env});
}

namespace {

// A private mount namespace in which `script` runs, then the words after it
// ("$0" "$@"). Mount points come through the environment, never the script
// text.
std::vector<std::string> MountNamespacePrefix(const std::string& script)
{
    return {"unshare", "-m", "--propagation", "private", "sh", "-c", script};
}

} // namespace

std::vector<std::string> TmpfsNamespacePrefix(const std::string& mountVar, bool asNobody)
{
    const std::string user =
        asNobody ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
    return MountNamespacePrefix("mount -t tmpfs -o size=8m,mode=1777 qktmpfs \"$" + mountVar +
                                "\" && exec " + user + "\"$0\" \"$@\"");
}

std::vector<std::string> HiddenFileNamespacePrefix(const std::string& fileVar)
{
    return MountNamespacePrefix("mount --bind /dev/null \"$" + fileVar +
                                "\" && exec \"$0\" \"$@\"");
}

} // namespace qk::test
