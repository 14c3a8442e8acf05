// The compiled help file reader under arbitrary bytes (shared by the
// libFuzzer target and the unit tests).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qk {

// Inputs above this size are skipped: nothing in the format needs more to
// reach every branch.
inline constexpr size_t HELPFILE_FUZZ_MAX_INPUT = 64 * 1024;

// Reads the header and every section the header names; true when all of it
// read cleanly. Must never crash, leak or allocate beyond the input's size.
bool HelpFileFuzzOne(const uint8_t* data, size_t size);

} // namespace qk
