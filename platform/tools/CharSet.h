// Character sets the platform knows by number, and conversion between them
// and the UTF-8 text every String holds in memory.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace qk {

// The platform's character-set numbers; stored in files, so never renumber.
enum CharSet : uint16_t {
    CHARSET_DONTKNOW = 0, // treated as the system set
    CHARSET_ANSI = 1,     // windows-1252
    CHARSET_MAC = 2,      // macintosh (Mac Roman)
    CHARSET_IBMPC_437 = 3,
    CHARSET_IBMPC_850 = 4,
    CHARSET_IBMPC_860 = 5,
    CHARSET_IBMPC_861 = 6,
    CHARSET_IBMPC_863 = 7,
    CHARSET_IBMPC_865 = 8,
    CHARSET_SYSTEM = 9, // UTF-8
};

// The set texts are held in while in memory: always CHARSET_SYSTEM (UTF-8).
[[nodiscard]] inline CharSet GetSystemCharSet()
{
    return CHARSET_SYSTEM;
}

// The iconv name of a set ("UTF-8" for SYSTEM, DONTKNOW and unknown numbers).
[[nodiscard]] const char* CharSetName(CharSet cs);

// True when `cs` is one of the numbers above.
[[nodiscard]] bool IsKnownCharSet(uint16_t cs);

// True when every byte of `text` is below 0x80: ASCII, which reads the same
// in every set above.
[[nodiscard]] bool IsAscii(std::string_view text);

// UTF-8 to `cs`. A character the target cannot hold, and every byte of an
// invalid UTF-8 sequence, becomes "?". Never fails.
[[nodiscard]] String ConvertFromUtf8(std::string_view utf8, CharSet cs);

// `cs` to UTF-8. A byte the source set leaves undefined becomes "?"; for
// SYSTEM the input is checked and invalid sequences become "?". Never fails.
[[nodiscard]] String ConvertToUtf8(std::string_view bytes, CharSet cs);

// Decodes the UTF-8 sequence at s[i] and advances i past it. Overlong forms,
// surrogates, values past U+10FFFF and truncated sequences give nullopt and
// advance i by one byte. `i` must be below s.size().
[[nodiscard]] std::optional<char32_t> DecodeUtf8(std::string_view s, size_t& i);

// Appends the code point `cp` encoded as UTF-8 (one to four bytes).
void AppendUtf8(std::string& out, char32_t cp);

// Code point that stands for a byte sequence that is no character.
inline constexpr char32_t REPLACEMENT_CHAR = 0xFFFD;

// The character of `bytes` (text in `cs`) starting at `i`, as a code point;
// advances `i` past it (always by at least one byte). An invalid UTF-8
// sequence or a byte the set leaves undefined gives REPLACEMENT_CHAR.
[[nodiscard]] char32_t DecodeChar(std::string_view bytes, size_t& i, CharSet cs);

} // namespace qk
