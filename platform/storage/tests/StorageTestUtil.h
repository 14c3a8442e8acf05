// Helpers for the storage tests: running the system Python (with Debian's
// olefile) or Perl on a script. Scratch folders are qk::test::TempDir.
#pragma once

#include "platform/tools/testing/TempDir.h"

#include <string>
#include <vector>

namespace qk::test {

// Runs `interpreter` (such as /usr/bin/python3, /usr/bin/perl) on `script`
// with `args`; returns the exit code and fills `out` with standard output.
int RunScript(const std::string& interpreter, const std::string& script,
              const std::vector<std::string>& args, std::string& out);

} // namespace qk::test
