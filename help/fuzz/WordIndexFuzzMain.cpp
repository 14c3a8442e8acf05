// libFuzzer entry for the word index reader (built with -DQK_FUZZ=ON and clang).
#include "help/fuzz/WordIndexFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qk::WordIndexFuzzOne(data, size);
    return 0;
}
