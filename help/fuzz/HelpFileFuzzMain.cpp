// libFuzzer entry for the compiled help file reader.
#include "help/fuzz/HelpFileFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qk::HelpFileFuzzOne(data, size);
    return 0;
}
