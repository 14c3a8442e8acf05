// Character entities of HTML: named entities by name, and the code point a
// numeric reference stands for.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace qk {

// The code point of a named entity (case matters, as in HTML: "Auml" and
// "auml" differ); none for an unknown name.
[[nodiscard]] std::optional<uint32_t> LookupHtmlEntity(std::string_view name);

// The code point a numeric reference stands for: 0x80..0x9F read as
// windows-1252 (as browsers do), 0, surrogates and values above 0x10FFFF as
// U+FFFD.
[[nodiscard]] uint32_t NormalizeCharRef(uint64_t value);

} // namespace qk
