// HMTools: the small functions every part of the wrapper uses around the
// engine: character-set conversion through the binding (and the check that a
// word needs none), the splitting of markup off a word, and the turning of
// hyphenation masks into positions.
//
// Texts on both sides are UTF-8 (the engine's in NFC) and these functions
// count characters (code points), not bytes, as the engine's masks and
// 64-character limit do.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qk {

class HMImpl;

// The soft-hyphen marker GetIdx inserts into hyphenated words: '='.
extern "C" QK_EXPORT const char DK_SOFT_HYPHEN;

inline constexpr uint16_t HYPH_NONE = 0xFFFF;

// Converts the first 64 characters of `text` in the binding's buffer and
// answers the buffer: direction 1 (HM_TO_ENGINE) from UTF-8 to the engine set,
// 0 (HM_TO_PLATFORM) back (`text` then holds engine text). Without the engine
// the text stays as copied. Each call overwrites the previous result.
const char* Convert(const char* text, uint16_t direction, HMImpl& binding);

// Splits `word` for spell checking and look-up: `lead` receives the run of
// characters from the start in U+007F..U+009F or '{' '[', `trail` the run from
// the end in U+007F..U+009F or '}' ']' U+00FF; the result is the text after
// the lead, at most 63 characters and no longer than the word minus both runs.
String CustomStrip(const String& word, String& lead, String& trail);
// The longest core CustomStrip leaves, in characters.
inline constexpr size_t STRIP_CORE_MAX = 63;
// NeedsStrip's answer from the whole word: markup at either end, or more
// than STRIP_CORE_MAX characters.
[[nodiscard]] bool HasMarkupOrExcess(std::string_view word);
// The bytes markup may start with (bit 0) and end with (bit 1).
inline constexpr auto MARKUP_EDGE = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned char c : {'{', '[', '\x7F', '\xC2'})
        t[c] |= 1;
    for (unsigned c = 0x7F; c < 0x100; ++c)
        t[c] |= 2;
    t['}'] |= 2;
    t[']'] |= 2;
    return t;
}();
// Whether CustomStrip would split anything off `word` (false: the core is the
// word itself, and lead and trail are empty). Markup starts with '{', '[',
// 0x7F or 0xC2 and ends with '}', ']', 0x7F or a byte from 0x80 on: most
// words are answered by their first and last bytes.
[[nodiscard]] inline bool NeedsStrip(std::string_view word)
{
    if (word.empty())
        return false;
    if (((MARKUP_EDGE[static_cast<unsigned char>(word.front())] & 1) |
         (MARKUP_EDGE[static_cast<unsigned char>(word.back())] & 2)) == 0 &&
        word.size() <= STRIP_CORE_MAX)
        return false;
    return HasMarkupOrExcess(word);
}

// Positions from two hyphenation masks (bit i, most significant bit of
// mask[0] first, stands for a hyphen after character start + i; the two masks
// are or-ed). Positions p below length - trailMin and at least
// start + leadMin - 1 are valid; answers the last one, HYPH_NONE when none.
// With `word`, DK_SOFT_HYPHEN is inserted after every valid position.
uint16_t GetIdx(const uint32_t mask1[2], const uint32_t mask2[2], uint16_t start, uint16_t length,
                uint16_t leadMin, uint16_t trailMin, String* word);
// GetIdx's valid positions as bits (bit 63 - i: a hyphen after character
// start + i), and the last of them (HYPH_NONE when there is none): inline,
// for the hyphenator's every word.
[[nodiscard]] inline uint64_t ValidHyphens(const uint32_t mask1[2], const uint32_t mask2[2],
                                           uint16_t start, uint16_t length, uint16_t leadMin,
                                           uint16_t trailMin)
{
    const uint64_t bits = (uint64_t{mask1[0] | mask2[0]} << 32) | (mask1[1] | mask2[1]);
    const int lo = std::max(static_cast<int>(leadMin) - 1, 0);
    const int hi = std::min(
        static_cast<int>(length) - static_cast<int>(trailMin) - static_cast<int>(start), 64);
    if (hi <= lo)
        return 0;
    const uint64_t all = ~uint64_t{0};
    return bits & (all >> lo) & (hi == 64 ? all : ~(all >> hi));
}
[[nodiscard]] inline uint16_t LastHyphen(uint64_t valid, uint16_t start)
{
    return valid == 0 ? HYPH_NONE : static_cast<uint16_t>(start + 63 - std::countr_zero(valid));
}

// Number of characters (code points) of a UTF-8 text, and the byte offset of
// character `n` (the text's size when it has fewer).
[[nodiscard]] size_t CharCount(std::string_view text);
[[nodiscard]] size_t CharOffset(std::string_view text, size_t n);

// The first `maxChars` characters of a UTF-8 text (up to a NUL, where the
// engine stops reading) in one pass: their bytes,
// their number, and whether they read the same in the engine set (valid
// UTF-8 below U+0300 without U+00FF, see HmAbi.h), so that no conversion is
// needed.
struct WordScan {
    size_t bytes = 0;
    size_t chars = 0;
    bool engineForm = true;
};
[[nodiscard]] WordScan ScanWord(std::string_view text, size_t maxChars);

// Whether the machine word of bytes `v` (uint32_t or uint64_t) holds a NUL
// or a byte from 0x80 on: ((v - ONES) & ~v) has the high bit of the first
// zero byte set (a zero byte borrows into the next, which only matters after
// the answer is known).
template <typename Word> [[nodiscard]] inline bool HasNulOrNonAscii(Word v)
{
    constexpr Word ONES = static_cast<Word>(0x0101010101010101);
    return ((((v - ONES) & ~v) | v) & static_cast<Word>(0x80 * ONES)) != 0;
}

// Whether the machine word of bytes `v` holds the byte `b` (the same borrow
// argument as above: only bytes after a match can be wrong).
template <typename Word> [[nodiscard]] inline bool HasByte(Word v, unsigned char b)
{
    constexpr Word ONES = static_cast<Word>(0x0101010101010101);
    const Word x = v ^ static_cast<Word>(b * ONES);
    return (((x - ONES) & ~x) & static_cast<Word>(0x80 * ONES)) != 0;
}

// Whether `text` is ASCII without a NUL and at most `maxChars` long, so that
// ScanWord would answer {text.size(), text.size(), true}: the check for the
// common word, inline and a machine word of bytes at a time (the last one
// overlapping the one before). With `dot`, also whether the text holds a '.'
// (set only when the answer is true).
[[nodiscard]] inline bool IsPlainAsciiWord(std::string_view text, size_t maxChars,
                                           bool* dot = nullptr)
{
    const size_t n = text.size();
    const char* p = text.data();
    if (n > maxChars)
        return false;
    bool seen = false;
    if (n >= 8) {
        uint64_t v;
        for (size_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(&v, p + i, 8);
            if (HasNulOrNonAscii(v))
                return false;
            seen = seen || (dot && HasByte(v, '.'));
        }
        std::memcpy(&v, p + n - 8, 8);
        if (HasNulOrNonAscii(v))
            return false;
        if (dot)
            *dot = seen || HasByte(v, '.');
        return true;
    }
    if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        if (HasNulOrNonAscii(a) || HasNulOrNonAscii(b))
            return false;
        if (dot)
            *dot = HasByte(a, '.') || HasByte(b, '.');
        return true;
    }
    for (size_t i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(p[i]) - 1U >= 0x7FU)
            return false;
        seen = seen || p[i] == '.';
    }
    if (dot)
        *dot = seen;
    return true;
}

// ScanWord's answer, without decoding, for a text of at most `maxChars`
// characters that are ASCII (no NUL) or two-byte sequences of U+0080..U+02FF
// other than U+00FF (which covers the accented letters of the languages
// served); false, `scan` untouched, for any other text.
bool ScanTwoByteWord(std::string_view text, size_t maxChars, WordScan& scan);

// ScanWord's answer, the common words taken by the shortcuts above first.
// With `dot`, also whether the whole text holds a '.'.
[[nodiscard]] inline WordScan ScanWordQuick(std::string_view text, size_t maxChars,
                                            bool* dot = nullptr)
{
    WordScan scan{text.size(), text.size(), true};
    if (IsPlainAsciiWord(text, maxChars, dot))
        return scan;
    if (!ScanTwoByteWord(text, maxChars, scan))
        scan = ScanWord(text, maxChars);
    if (dot)
        *dot = text.find('.') != std::string_view::npos;
    return scan;
}

} // namespace qk
