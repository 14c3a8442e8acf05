// One run of the word index reader on arbitrary bytes, shared by the
// libFuzzer harness and the replay of its corpus in the unit tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qk {

// Largest input the harness looks at.
inline constexpr size_t WORDINDEX_FUZZ_MAX_INPUT = 1 << 20;

// Writes `data` to a scratch file, opens it as a word index, loads every
// bucket and searches it. Returns the number of words read.
size_t WordIndexFuzzOne(const uint8_t* data, size_t size);

} // namespace qk
