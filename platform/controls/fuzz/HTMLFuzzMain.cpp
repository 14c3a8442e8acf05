// libFuzzer entry for the HTML tokenizer (built with -DQK_FUZZ=ON and clang).
#include "platform/controls/fuzz/HTMLFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qk::HTMLFuzzOne(data, size);
    return 0;
}
