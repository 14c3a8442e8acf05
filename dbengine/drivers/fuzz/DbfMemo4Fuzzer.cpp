// libFuzzer harness for dBase IV memo files (table version 0x8B).
#include "DbfMemoFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return qk::fuzz::FuzzMemo(0x8B, data, size);
}
