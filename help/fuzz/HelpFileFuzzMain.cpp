// libFuzzer entry for the compiled help file reader (built with -DQK_FUZZ=ON and clang).
#include "help/fuzz/HelpFileFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qk::HelpFileFuzzOne(data, size);
    return 0;
}
