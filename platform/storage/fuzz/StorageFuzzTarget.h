// One run of the compound-file reader on arbitrary bytes, shared by the
// libFuzzer harness and the replay of its corpus in the unit tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qk {

// Largest input the harness looks at.
inline constexpr size_t STORAGE_FUZZ_MAX_INPUT = 1 << 20;

// Reads `data` as a compound file and, when it reads, walks the tree and
// writes it back. Returns the read's error code.
uint32_t StorageFuzzOne(const uint8_t* data, size_t size);

} // namespace qk
