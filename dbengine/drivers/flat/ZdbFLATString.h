// ZdbFLATString: one line of a text table, split into fields at a field
// delimiter, with optional quoting by a string delimiter.
//
// Quoting: a field whose first character is the string delimiter is quoted;
// inside, two delimiters stand for one, a single one ends the quoted part
// (and is dropped), field delimiters belong to the field, and characters
// after the closing delimiter are kept. A string delimiter elsewhere is an
// ordinary character; a string delimiter of 0 turns quoting off.
// Example with ";" and '"': `1;"a;b";x"y"` has the fields 1, a;b and x"y".
#pragma once

#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class ZdbFLATString : public String {
public:
    using String::String;
    ZdbFLATString() = default;

    // 1 + the field delimiters outside quoted parts; 0 for an empty line.
    [[nodiscard]] uint16_t GetTokenCount(char fieldDelimiter, char stringDelimiter) const;
    // Field `index` (from 0) with quoting applied; empty past the last.
    [[nodiscard]] String GetToken(uint16_t index, char fieldDelimiter, char stringDelimiter) const;
};

} // namespace qk
