// String: the platform's text type, UTF-8 in memory, with the helpers the
// components call (case, tokens, search and replace, trimming, numbers).
// Below it the byte-wise helpers that file formats and protocols need, written
// once: trimming by a set of characters, hex digits, ASCII case.
//
// A String is a std::string that adds those helpers; it holds no other state,
// so it converts freely to and from std::string. Case helpers work on ASCII
// letters and, through ICU, on the rest of Unicode. Indices and lengths are
// byte offsets into the UTF-8 text; STRING_NOTFOUND marks "no position".
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qk {

enum CharSet : uint16_t; // platform/tools/CharSet.h

class String : public std::string {
public:
    static constexpr size_t STRING_NOTFOUND = std::string::npos;

    using std::string::string;
    String() = default;
    String(const std::string& s) : std::string(s) {}
    String(std::string&& s) noexcept : std::string(std::move(s)) {}
    explicit String(std::string_view s) : std::string(s) {}

    [[nodiscard]] size_t Len() const { return size(); }

    // Case conversion of the whole text (Unicode aware); both return *this.
    String& ToUpper();
    String& ToLower();
    [[nodiscard]] String Upper() const
    {
        String s(*this);
        return s.ToUpper();
    }
    [[nodiscard]] String Lower() const
    {
        String s(*this);
        return s.ToLower();
    }

    // Comparison ignoring case: <0, 0, >0 like strcmp (Unicode case folding).
    [[nodiscard]] int ICompare(std::string_view other) const;
    [[nodiscard]] bool EqualsIgnoreCase(std::string_view other) const
    {
        return ICompare(other) == 0;
    }
    // The case-folded form: two texts compare equal ignoring case exactly
    // when their folded forms are equal (a key for hashed lookups).
    [[nodiscard]] String FoldCase() const;

    // Tokens separated by `sep`: token n (0-based), or "" when there are fewer.
    [[nodiscard]] String GetToken(size_t n, char sep) const;
    // GetToken looks for token n from the start; to walk all tokens of a
    // long text use SplitTokens (one pass).
    [[nodiscard]] size_t GetTokenCount(char sep) const;

    // Search from `start`; STRING_NOTFOUND when absent.
    [[nodiscard]] size_t Search(std::string_view what, size_t start = 0) const;
    // Replaces the first occurrence at or after `start`; returns its position.
    size_t SearchAndReplace(std::string_view what, std::string_view with, size_t start = 0);
    // Replaces every occurrence; returns how many.
    size_t SearchAndReplaceAll(std::string_view what, std::string_view with);

    // Remove leading / trailing / both runs of `c`.
    String& EraseLeadingChars(char c = ' ');
    String& EraseTrailingChars(char c = ' ');
    String& EraseLeadingAndTrailingChars(char c = ' ');

    // Decimal conversion. Leading blanks and a sign are accepted; the number
    // ends at the first non-digit; no digits gives 0. Out-of-range values
    // saturate at the type's bounds.
    [[nodiscard]] bool IsNumeric() const; // optional sign, at least one digit, nothing else
    [[nodiscard]] int32_t ToInt32() const;
    [[nodiscard]] uint32_t ToUInt32() const;
    [[nodiscard]] int64_t ToInt64() const;
    [[nodiscard]] uint16_t ToUInt16() const;
    [[nodiscard]] double ToDouble() const; // '.' as decimal separator; 0 when none
    // Re-encodes the bytes from one character set to another (through
    // UTF-8; what `to` cannot hold becomes "?"). Defined in CharSet.cpp.
    String& Convert(CharSet from, CharSet to);

    static String CreateFromInt64(int64_t n) { return String(std::to_string(n)); }
    static String CreateFromUInt64(uint64_t n) { return String(std::to_string(n)); }
};

// The tokens of `text` separated by `sep` in one pass, views into `text`:
// GetToken(0..GetTokenCount-1) of the same text (none for an empty text).
[[nodiscard]] std::vector<std::string_view> SplitTokens(std::string_view text, char sep);

// Sets `s` to `bytes` (which must not lie inside `s`). A text no longer than
// the one it replaces is copied in place, which for the short texts a loop
// sets again and again costs less than assign.
inline void AssignBytes(std::string& s, std::string_view bytes)
{
    if (bytes.size() > s.size()) {
        s.assign(bytes);
        return;
    }
    s.resize(bytes.size());
    if (!bytes.empty())
        std::memcpy(s.data(), bytes.data(), bytes.size());
}

// Character sets for Trim: blanks (space, tab) and all ASCII white space.
inline constexpr std::string_view BLANKS = " \t";
inline constexpr std::string_view WHITESPACE = " \t\n\r\f\v";

// `s` without the leading and trailing characters for which `trimmed(c)`
// holds (`c` as unsigned char).
template <typename Pred> [[nodiscard]] std::string_view TrimIf(std::string_view s, Pred trimmed)
{
    while (!s.empty() && trimmed(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && trimmed(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}
// `s` without the leading and trailing characters that are in `chars`.
[[nodiscard]] std::string_view Trim(std::string_view s, std::string_view chars = BLANKS);

// The value of an ASCII hex digit ("0"-"9", "a"-"f", "A"-"F"), -1 for any
// other character.
[[nodiscard]] constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
enum class HexCase { UPPER, LOWER };
// Appends the two hex digits of `byte`, the high one first.
void AppendHex(std::string& out, uint8_t byte, HexCase letters = HexCase::UPPER);
// Two hex digits for each byte of `bytes`.
[[nodiscard]] std::string ToHex(std::string_view bytes, HexCase letters = HexCase::UPPER);

// ASCII case: only "A"-"Z" and "a"-"z" change, every other byte (UTF-8
// sequences included) stays, so positions in the result are positions in
// the input. For Unicode case use String::ToUpper/ToLower/ICompare.
[[nodiscard]] constexpr char AsciiToUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
[[nodiscard]] constexpr char AsciiToLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
[[nodiscard]] String AsciiUpper(std::string_view s);
[[nodiscard]] String AsciiLower(std::string_view s);
[[nodiscard]] bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b);
[[nodiscard]] bool AsciiStartsWithIgnoreCase(std::string_view s, std::string_view prefix);

} // namespace qk
