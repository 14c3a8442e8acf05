// Helpers for the storage tests: running the system Python (with Debian's
// olefile) or Perl on a script. Scratch folders are qk::test::TempDir.
#pragma once

#include "platform/tools/testing/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qk::test {

// Runs `interpreter` (such as /usr/bin/python3, /usr/bin/perl) on `script`
// with `args`; returns the exit code and fills `out` with standard output.
int RunScript(const std::string& interpreter, const std::string& script,
              const std::vector<std::string>& args, std::string& out);

// A Perl script writing a foreign document to its argument: timestamps, a
// "\1CompObj" stream as word processors write it, streams "WordDocument"
// (5000 bytes) and "Data" (100), storage "Query" with stream "SQL".
extern const char* const PERL_DOCUMENT;

// The file offset of the directory entry named `asciiName` in a compound
// file's bytes (found by its UTF-16 name and name length); npos if none.
size_t FindEntry(const std::string& bytes, const std::string& asciiName);

} // namespace qk::test
