// Replays the text tokenizer fuzzer's seed corpus (including every crash it
// found) through the fuzzer's own entry point.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(FlatStringFuzzSeeds, ReplayWithoutFailure)
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("fuzz/corpus")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
        ++count;
    }
    EXPECT_GT(count, 0u);
}
