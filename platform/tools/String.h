// String: the platform's text type, UTF-8 in memory, with the helpers the
// components call (case, tokens, search and replace, trimming, numbers).
//
// A String is a std::string that adds those helpers; it holds no other state,
// so it converts freely to and from std::string. Case helpers work on ASCII
// letters and, through ICU, on the rest of Unicode. Indices and lengths are
// byte offsets into the UTF-8 text; STRING_NOTFOUND marks "no position".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

    // Tokens separated by `sep`: token n (0-based), or "" when there are fewer.
    [[nodiscard]] String GetToken(size_t n, char sep) const;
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

} // namespace qk
