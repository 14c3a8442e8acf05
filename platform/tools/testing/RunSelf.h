// RunSelf: runs the current test binary again for one test, through a
// shell prefix (a private mount namespace, another user ...).
#pragma once

#include <string>

namespace qk::test {

// Runs `env prefix <this binary> --gtest_filter=<filter>` through the shell
// and answers the exit status, or -1 when it did not run to an exit. The
// prefix ends by running "$0" "$@" (the binary and its arguments), e.g.
// "unshare -m sh -c 'mount ... && exec \"$0\" \"$@\"'". Disabled tests are
// run too, so the inner half of a test can be DISABLED_ in normal runs.
int RunSelf(const std::string& env, const std::string& prefix, const std::string& filter);

// The prefix that runs the binary in a private mount namespace with a small
// tmpfs mounted (mode 1777) on the folder named by environment variable
// `mountVar`, as root or, with `asNobody`, as user nobody.
std::string TmpfsNamespacePrefix(const std::string& mountVar, bool asNobody);

} // namespace qk::test
