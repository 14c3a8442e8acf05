// libFuzzer harness for FoxPro memo files (table version 0xF5).
#include "DbfMemoFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return qk::fuzz::FuzzMemo(0xF5, data, size);
}
