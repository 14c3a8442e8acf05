// EngineText: the engine's character set (UTF-8 in NFC) and its conversions to
// the platform's UTF-8 and to the encodings of the dictionaries it loads.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qk::hm {

// Encodings a dictionary file may declare that the engine reads.
enum class DictEncoding { Utf8, Latin1, Latin9, Unsupported };

// "UTF-8", "ISO8859-1", "ISO-8859-15", ... (case and dashes ignored).
[[nodiscard]] DictEncoding ParseEncoding(std::string_view name);

// The engine byte that stands for the platform's marker character U+00FF
// (never part of a UTF-8 sequence); it reads as U+00FF everywhere else.
inline constexpr unsigned char ENGINE_MARKER_BYTE = 0xFF;

// Platform text -> engine text: UTF-8 in NFC; U+00FF becomes
// ENGINE_MARKER_BYTE and an invalid sequence U+FFFD, which no dictionary holds.
[[nodiscard]] std::string Utf8ToEngine(std::string_view utf8);
// Whether Utf8ToEngine leaves the text as it is (valid UTF-8 in NFC without
// U+00FF): one pass, and no normalisation unless a character from U+0300 on
// (where the combining marks start) is present.
[[nodiscard]] bool IsEngineForm(std::string_view utf8);
// Whether EngineToUtf8 leaves the text as it is (valid UTF-8 without
// ENGINE_MARKER_BYTE).
[[nodiscard]] bool IsPlainUtf8(std::string_view engine);
// A user-list word as the engine keeps it: engine text (UTF-8, marker bytes
// allowed) in NFC; anything else is a record of the earlier ISO-8859-15
// engine set and is converted from it.
[[nodiscard]] std::string UserWordToEngine(std::string_view word);
// Engine text -> platform UTF-8 (ENGINE_MARKER_BYTE back to U+00FF).
[[nodiscard]] std::string EngineToUtf8(std::string_view engine);

// The characters of an engine text (ENGINE_MARKER_BYTE is U+00FF, any other
// invalid byte U+FFFD), and back.
[[nodiscard]] std::vector<char32_t> CodePoints(std::string_view engine);
[[nodiscard]] std::string FromCodePoints(const std::vector<char32_t>& cps, size_t from = 0,
                                         size_t to = SIZE_MAX);
// Number of characters of an engine text.
[[nodiscard]] size_t CharLength(std::string_view engine);

// Engine text -> a dictionary's encoding. False when a character has no form
// there (such a word can be neither in the dictionary nor hyphenated by it).
bool EngineToDict(std::string_view engine, DictEncoding enc, std::string& out);
// A dictionary's text -> engine text. False when the text is not valid in
// its encoding (invalid parts become U+FFFD).
bool DictToEngine(std::string_view text, DictEncoding enc, std::string& out);

// Letters as the engine sees them (Unicode letters).
[[nodiscard]] bool IsUnicodeLetter(char32_t c);
[[nodiscard]] inline bool IsLetter(char32_t c)
{
    return c < 0x80 ? (c | 0x20) - U'a' < 26 : IsUnicodeLetter(c);
}
// Case mapping of single characters and of engine texts.
[[nodiscard]] char32_t ToLower(char32_t c);
[[nodiscard]] char32_t ToUpper(char32_t c);
[[nodiscard]] std::string EngineLower(std::string_view s);
[[nodiscard]] std::string EngineUpper(std::string_view s);

// The apostrophes Hunspell's tokenizer takes for one another: U+2019 and
// U+02BC stand for '\''.
[[nodiscard]] inline bool IsApostrophe(char32_t c)
{
    return c == U'\'' || c == 0x2019 || c == 0x02BC;
}
// The text with every apostrophe written as '\'' (the form user words are
// kept and looked up in).
[[nodiscard]] std::string FoldApostrophes(std::string_view engine);

// Whether the `size` bytes at `in` are ASCII letters alone (1 <= size); with
// `lower`, they are written there in lower case (undefined when the answer is
// false). Whole machine words of bytes, the last one overlapping the one
// before when the size is no multiple of theirs. Per byte: no high bit, and
// b | 0x20 in 'a'..'z', told by the high bits of (b | 0x20) + 0x1F (from 'a'
// on) and + 0x05 (from '{' on); no sum carries into the next byte while the
// bytes are below 0x80, and a byte from 0x80 on fails anyway.
template <typename Word> [[nodiscard]] inline bool AsciiLettersWord(Word v, Word& lower)
{
    constexpr Word ONES = static_cast<Word>(0x0101010101010101);
    constexpr Word HIGH = 0x80 * ONES;
    lower = v | static_cast<Word>(0x20 * ONES);
    const Word fromA = lower + static_cast<Word>(0x1F * ONES);
    const Word pastZ = lower + static_cast<Word>(0x05 * ONES);
    return (fromA & ~pastZ & ~v & HIGH) == HIGH;
}
// AsciiLetters for a size from sizeof(Word) to 2 * sizeof(Word): the first
// and the last word of bytes, overlapping.
template <typename Word>
[[nodiscard]] inline bool AsciiLettersTwoWords(const char* in, size_t size, char* lower)
{
    Word a, b, la, lb;
    std::memcpy(&a, in, sizeof a);
    std::memcpy(&b, in + size - sizeof b, sizeof b);
    if (!AsciiLettersWord(a, la) || !AsciiLettersWord(b, lb))
        return false;
    if (lower) {
        std::memcpy(lower, &la, sizeof la);
        std::memcpy(lower + size - sizeof lb, &lb, sizeof lb);
    }
    return true;
}
[[nodiscard]] inline bool AsciiLetters(const char* in, size_t size, char* lower = nullptr)
{
    if (size == 1) {
        const auto c = static_cast<unsigned char>(in[0]);
        const auto l = static_cast<unsigned char>(c | 0x20);
        if (c >= 0x80 || static_cast<unsigned>(l - 'a') >= 26U)
            return false;
        if (lower)
            lower[0] = static_cast<char>(l);
        return true;
    }
    if (size < 4)
        return AsciiLettersTwoWords<uint16_t>(in, size, lower);
    if (size < 8)
        return AsciiLettersTwoWords<uint32_t>(in, size, lower);
    uint64_t v, l;
    for (size_t i = 0; i + 8 < size; i += 8) {
        std::memcpy(&v, in + i, 8);
        if (!AsciiLettersWord(v, l))
            return false;
        if (lower)
            std::memcpy(lower + i, &l, 8);
    }
    std::memcpy(&v, in + size - 8, 8);
    if (!AsciiLettersWord(v, l))
        return false;
    if (lower)
        std::memcpy(lower + size - 8, &l, 8);
    return true;
}

} // namespace qk::hm
