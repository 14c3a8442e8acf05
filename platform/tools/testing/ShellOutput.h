// ShellOutput: what a shell command line prints, for tests that read their
// results back with outside tools (unzip, sort ...).
#pragma once

#include <string>

namespace qk::test {

// Runs `command` through /bin/sh and answers its standard output (empty when
// it cannot run). Tests only: quote the paths you put into it.
[[nodiscard]] std::string ShellOutput(const std::string& command);

} // namespace qk::test
