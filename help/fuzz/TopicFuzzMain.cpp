// libFuzzer entry for the topic parser (built with -DQK_FUZZ=ON and clang).
#include "help/fuzz/TopicFuzzTarget.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

// The parser reaches the help library's settings (embedded documents open
// streams through it); keep them away from the user's own config folder.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static std::string home = "/tmp/qktopic-fuzz-config-" + std::to_string(getpid());
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qk::TopicFuzzOne(data, size);
    return 0;
}
