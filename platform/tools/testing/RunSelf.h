// RunSelf: runs the current test binary again for one test, after a prefix
// program (a private mount namespace, another user ...).
#pragma once

#include "platform/tools/testing/RunProgram.h"

#include <string>
#include <vector>

namespace qk::test {

// Runs `prefix`, this binary, --gtest_filter=<filter> through RunProgram
// with `env` ("NAME=value") added to the environment. The prefix is a
// program and its arguments that ends by running the words after it, e.g.
// TmpfsNamespacePrefix. Disabled tests are run too, so the inner half of a
// test can be DISABLED_ in normal runs. exitCode is -1 when the binary or
// the prefix did not run to an exit.
ProgramResult RunSelf(const std::vector<std::string>& env, const std::vector<std::string>& prefix,
                      const std::string& filter);

// The prefix that runs the binary in a private mount namespace with a small
// tmpfs mounted (mode 1777) on the folder named by environment variable
// `mountVar`, as root or, with `asNobody`, as user nobody.
std::vector<std::string> TmpfsNamespacePrefix(const std::string& mountVar, bool asNobody);

// The prefix that runs the binary in a private mount namespace where the
// file named by environment variable `fileVar` is hidden: /dev/null is
// mounted over it, so it is no regular file there (a library in it is not
// found).
std::vector<std::string> HiddenFileNamespacePrefix(const std::string& fileVar);

} // namespace qk::test
