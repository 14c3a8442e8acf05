// Test support: see the header.
#include "lingu/tests/LinguTestEnv.h"

#include <cstdlib>
#include <sstream>
#include <sys/stat.h>

namespace qk::test {

std::string LibDir()
{
    return std::string(QK_TEST_BIN_DIR) + "/lib";
}

std::string DataDir()
{
    return LibDir() + "/lingudata";
}

void UseBuiltEngine()
{
    ::setenv("LD_LIBRARY_PATH", LibDir().c_str(), 1);
}

bool HasLanguageData(const std::string& prefix)
{
    struct stat st {};
    return ::stat((DataDir() + "/" + prefix + "_spl.dat").c_str(), &st) == 0;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

} // namespace qk::test

// libhyphen loses some blocks while it reads the German and French pattern
// files (its own allocator, hnj_malloc); nothing of ours is hidden by this.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:hnj_malloc\nleak:libhyphen.so\n";
}
