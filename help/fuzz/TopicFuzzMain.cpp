// libFuzzer entry for the topic parser.
#include "help/fuzz/TopicFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qk::TopicFuzzOne(data, size);
    return 0;
}
