// One run of the HTML tokenizer on arbitrary bytes, shared by the libFuzzer
// target and the unit test that feeds it every byte value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qk {

// Largest input the harness looks at.
inline constexpr size_t HTML_FUZZ_MAX_INPUT = 1 << 20;

// Tokenizes `data`, reading every token's text and options. Returns the
// number of tokens seen.
size_t HTMLFuzzOne(const uint8_t* data, size_t size);

} // namespace qk
