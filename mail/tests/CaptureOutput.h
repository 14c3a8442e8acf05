// Capture: runs a command line through the shell (the tests' own, fixed
// commands) and answers what it wrote to its standard output.
#pragma once

#include <cstdio>
#include <string>

namespace qk::mailtest {

inline std::string Capture(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

} // namespace qk::mailtest
