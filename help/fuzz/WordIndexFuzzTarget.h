// One run of the word index reader on arbitrary bytes, shared by the
// libFuzzer target and the unit tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qk {

// Largest input the harness looks at.
inline constexpr size_t WORDINDEX_FUZZ_MAX_INPUT = 1 << 20;

// Reads `data` as a word index image from memory: the magic and a stamp,
// then every bucket; the words read go into a live index, which is then
// searched. Returns the number of words read.
size_t WordIndexFuzzOne(const uint8_t* data, size_t size);

} // namespace qk
