// Helpers for the storage tests.
#include "StorageTestUtil.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace qk::test {

int RunScript(const std::string& interpreter, const std::string& script,
              const std::vector<std::string>& args, std::string& out)
{
    TempDir dir("qkscript");
    const std::string file = dir.Write("script", script);
    std::string cmd = interpreter + " '" + file + "'";
    for (const auto& a : args)
        cmd += " '" + a + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    size_t n;
    out.clear();
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace qk::test
