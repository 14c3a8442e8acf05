// libFuzzer harness for dBase III memo files (table version 0x83).
#include "DbfMemoFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return qk::fuzz::FuzzMemo(0x83, data, size);
}
