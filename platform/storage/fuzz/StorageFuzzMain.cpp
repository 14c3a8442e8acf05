// libFuzzer entry for the compound-file reader (built with -DQK_FUZZ=ON and clang).
#include "platform/storage/fuzz/StorageFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qk::StorageFuzzOne(data, size);
    return 0;
}
