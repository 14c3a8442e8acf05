// ZdbLikePattern: a LIKE pattern compiled once and matched against many
// texts: "%" stands for any run of characters, "_" for exactly one
// character, the escape character before either makes it literal, and
// letters match without regard to case. Pattern and texts are held in one
// character set; a character is a code point of it (one byte in an 8-bit
// set, one UTF-8 sequence in the system set).
//
// The pattern is kept as its fixed parts between "%" runs, case-folded;
// matching finds each fixed part with memmem in the case-folded text, or,
// for a text that is all ASCII (or any text, for a pattern of ASCII
// literals that no other character folds to), in the text itself (memmem
// for a part without letters, else a case-blind search), with no copy.
#pragma once

#include "platform/tools/CharSet.h"
#include "platform/tools/Export.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qk {

class QK_EXPORT ZdbLikePattern {
public:
    ZdbLikePattern() = default;
    // `escape` 0 means none.
    ZdbLikePattern(std::string_view pattern, char escape, CharSet charSet);

    // True when the whole of `text` (in the pattern's set) matches.
    [[nodiscard]] bool Matches(std::string_view text) const;

    [[nodiscard]] const std::string& Source() const { return m_source; }
    [[nodiscard]] char Escape() const { return m_escape; }

private:
    // One piece of a fixed part: `skip` characters of any kind ("_"), then
    // the case-folded `literal` (possibly empty).
    struct Piece {
        size_t skip = 0;
        std::string literal;
        bool caseless = true; // the literal holds no ASCII letter
    };
    // The text between two "%" runs.
    struct Part {
        std::vector<Piece> pieces;
        size_t chars = 0; // characters the part covers
    };

    // Where `part` ends when it matches at byte `at` of the folded text;
    // npos when it does not.
    // RAW: `text` is the unfolded text, all ASCII, and letters compare
    // folded.
    template <bool RAW>
    [[nodiscard]] static size_t MatchAt(const Part& part, std::string_view text, size_t at);
    // Leftmost match of `part` at or after `from`; npos for none. `end`
    // receives where that match ends.
    template <bool RAW>
    [[nodiscard]] static size_t Find(const Part& part, std::string_view text, size_t from,
                                     size_t& end);
    template <bool RAW> [[nodiscard]] bool MatchParts(std::string_view text) const;
    // `text` (not all ASCII) case-folded into the scratch buffer.
    [[nodiscard]] std::string_view Fold(std::string_view text) const;

    std::string m_source;
    char m_escape = 0;
    CharSet m_charSet = CHARSET_SYSTEM;
    std::vector<Part> m_parts; // one more than the "%" runs
    bool m_open = false;       // at least one "%"
    // No "_" and only ASCII literals without "k" or "s": the only letters
    // other characters fold to (KELVIN SIGN, LONG S). Such a pattern
    // matches any text as it matches the text's ASCII characters in place,
    // so the text need not be checked or folded.
    bool m_asciiOnly = false;
    mutable std::string m_folded;
};

} // namespace qk
