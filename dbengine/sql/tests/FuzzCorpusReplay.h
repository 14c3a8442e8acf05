// Test helper shared by the engine's fuzz-seed tests: replays a fuzzer's seed
// corpus (including every crash it found) through the fuzzer's entry point.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace qk::test {

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

// Feeds every file in `dir` to `entry` and expects 0 from each; the corpus
// must not be empty.
inline void ReplayFuzzCorpus(const char* dir, FuzzEntry entry)
{
    size_t count = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        SCOPED_TRACE(file.path().string());
        EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
        ++count;
    }
    EXPECT_GT(count, 0u);
}

} // namespace qk::test
