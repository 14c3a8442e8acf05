// ShellOutput through popen.
#include "platform/tools/testing/ShellOutput.h"

#include <cstdio>

namespace qk::test {

std::string ShellOutput(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        // fread answers 0 both at end of file and on a read error; either ends the loop, keeping
        // what was read.
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

} // namespace qk::test
