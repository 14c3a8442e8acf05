// libFuzzer entry for the word index reader.
#include "help/fuzz/WordIndexFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qk::WordIndexFuzzOne(data, size);
    return 0;
}
