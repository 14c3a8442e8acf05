// EngineText: the engine's character set (ISO-8859-15) and its conversions to
// the platform's UTF-8 and to the encodings of the dictionaries it loads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qk::hm {

// Encodings a dictionary file may declare that the engine reads.
enum class DictEncoding { Utf8, Latin1, Latin9, Unsupported };

// "UTF-8", "ISO8859-1", "ISO-8859-15", ... (case and dashes ignored).
[[nodiscard]] DictEncoding ParseEncoding(std::string_view name);

// Engine byte -> code point, and back ('?' for a character the set lacks).
[[nodiscard]] char32_t EngineToCodePoint(unsigned char c);
[[nodiscard]] unsigned char CodePointToEngine(char32_t cp);

// UTF-8 -> engine set; invalid sequences and characters the set lacks become '?'.
[[nodiscard]] std::string Utf8ToEngine(std::string_view utf8);
// Engine set -> UTF-8.
[[nodiscard]] std::string EngineToUtf8(std::string_view engine);

// Engine set -> a dictionary's encoding. False when a character has no form
// there (such a word can be neither in the dictionary nor hyphenated by it).
bool EngineToDict(std::string_view engine, DictEncoding enc, std::string& out);
// A dictionary's text -> engine set. False when a character has no engine form.
bool DictToEngine(std::string_view text, DictEncoding enc, std::string& out);

// Letters as the engine sees them (ISO-8859-15 letters, including the ones
// at 0xA6..0xBE).
[[nodiscard]] bool IsEngineLetter(unsigned char c);
[[nodiscard]] unsigned char EngineToLower(unsigned char c);
[[nodiscard]] unsigned char EngineToUpper(unsigned char c);
[[nodiscard]] std::string EngineLower(std::string_view s);
[[nodiscard]] std::string EngineUpper(std::string_view s);

} // namespace qk::hm
