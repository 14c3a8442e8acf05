// Replays the text tokenizer fuzzer's seed corpus (including every crash it
// found) through the fuzzer's own entry point.
#include "dbengine/sql/tests/FuzzCorpusReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(FlatStringFuzzSeeds, ReplayWithoutFailure)
{
    qk::test::ReplayFuzzCorpus("fuzz/corpus", LLVMFuzzerTestOneInput);
}
