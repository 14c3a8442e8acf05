// RunProgram: runs an outside program for a test, without a shell: its
// arguments as given, its standard input from a text, its standard output
// and error captured, its exit status.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qk::test {

struct ProgramResult {
    int exitCode = -1;  // the exit status; -1 when it did not start or was killed
    std::string output; // standard output
    std::string error;  // standard error
};

struct ProgramOptions {
    std::string folder;           // the working folder (empty: this process's)
    std::vector<std::string> env; // "NAME=value" set on top of this process's environment
};

// Runs argv[0] (a path, or a name looked up on PATH) with argv. `input`
// is its whole standard input (none: /dev/null). Output and error are read
// while it runs, so neither can fill up and stall it.
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::optional<std::string>& input = std::nullopt,
                         const ProgramOptions& options = {});

} // namespace qk::test
