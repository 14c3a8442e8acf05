// String helpers. ASCII texts take a fast path; everything else goes through
// ICU so that case conversion and case-blind comparison hold for all of
// Unicode. Invalid UTF-8 never fails: ICU reads such bytes as U+FFFD.
#include "platform/tools/String.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace qk {
namespace {

// True for an empty text too, so empty input always takes the byte-wise paths.
bool isAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string fromIcu(const icu::UnicodeString& u)
{
    std::string out;
    // toUTF8String appends to out, so a fresh empty local is used.
    u.toUTF8String(out);
    return out;
}

icu::UnicodeString toIcu(std::string_view s)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), int32_t(s.size())));
}

// Parses an optional sign and decimal digits after leading blanks.
// Returns false when no digit follows; `neg` and `mag` receive the value,
// with the magnitude saturated at UINT64_MAX.
bool parseDecimal(std::string_view s, bool& neg, uint64_t& mag)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        neg = s[i++] == '-';
    mag = 0;
    bool any = false;
    // Once saturated, mag stays at UINT64_MAX, since every further digit fails the check; digits
    // are still consumed so the number ends at the first non-digit.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        any = true;
        const uint64_t d = uint64_t(s[i] - '0');
        // Tests whether mag * 10 + d would exceed UINT64_MAX without computing it: with d = 5, mag
        // may be at most (UINT64_MAX - 5) / 10.
        if (mag > (std::numeric_limits<uint64_t>::max() - d) / 10)
            mag = std::numeric_limits<uint64_t>::max();
        else
            mag = mag * 10 + d;
    }
    return any;
}

template <typename T> T toSigned(std::string_view s)
{
    bool neg;
    uint64_t mag;
    if (!parseDecimal(s, neg, mag))
        return 0;
    using Limits = std::numeric_limits<T>;
    if (neg)
        return mag > uint64_t(Limits::max()) + 1 ? Limits::min() : T(-int64_t(mag - 1) - 1);
    return mag > uint64_t(Limits::max()) ? Limits::max() : T(mag);
}

template <typename T> T toUnsigned(std::string_view s)
{
    bool neg;
    uint64_t mag;
    // A leading minus gives 0 whatever the digits, so "-5" does not wrap to a large value.
    if (!parseDecimal(s, neg, mag) || neg)
        return 0;
    return mag > uint64_t(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max() : T(mag);
}

} // namespace

String& String::ToUpper()
{
    // Only a-z and A-Z change on the ASCII path; other texts go through ICU with the root locale,
    // so the result may differ in byte length, as "ß" upper-cases to "SS".
    if (isAscii(*this))
        std::transform(begin(), end(), begin(), AsciiToUpper);
    else
        assign(fromIcu(toIcu(*this).toUpper(icu::Locale::getRoot())));
    return *this;
}

String& String::ToLower()
{
    if (isAscii(*this))
        std::transform(begin(), end(), begin(), AsciiToLower);
    else
        assign(fromIcu(toIcu(*this).toLower(icu::Locale::getRoot())));
    return *this;
}

int String::ICompare(std::string_view other) const
{
    // The byte-wise loop serves only when both sides are ASCII; otherwise both texts are compared
    // through ICU default case folding.
    if (isAscii(*this) && isAscii(other)) {
        const size_t n = std::min(size(), other.size());
        for (size_t i = 0; i < n; ++i) {
            const unsigned char a = AsciiToLower((*this)[i]);
            const unsigned char b = AsciiToLower(other[i]);
            if (a != b)
                return a < b ? -1 : 1;
        }
        // With an equal common prefix the shorter text sorts first, so "ab" < "abc".
        return size() == other.size() ? 0 : (size() < other.size() ? -1 : 1);
    }
    const int8_t r = toIcu(*this).caseCompare(toIcu(other), U_FOLD_CASE_DEFAULT);
    // ICU's result is reduced to -1, 0 or 1, the same range as the ASCII path.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

String String::FoldCase() const
{
    // For ASCII, folding is lowering, so AsciiLower gives the key the ICU path would.
    if (isAscii(*this))
        return AsciiLower(*this);
    return String(fromIcu(toIcu(*this).foldCase(U_FOLD_CASE_DEFAULT)));
}

String String::GetToken(size_t n, char sep) const
{
    size_t start = 0;
    // Skips n separators; running out before that means token n does not exist. Example: "a;b;c"
    // with n = 1 sets start to 2, the next ';' is at 3, giving "b".
    for (size_t i = 0; i < n; ++i) {
        const size_t p = find(sep, start);
        if (p == npos)
            return String();
        start = p + 1;
    }
    const size_t end = find(sep, start);
    return String(substr(start, end == npos ? npos : end - start));
}

size_t String::GetTokenCount(char sep) const
{
    if (empty())
        return 0;
    // One more token than separators, so "a;;b" has 3 tokens (one empty) and "a;" has 2.
    return size_t(std::count(begin(), end(), sep)) + 1;
}

std::vector<std::string_view> SplitTokens(std::string_view text, char sep)
{
    std::vector<std::string_view> tokens;
    if (text.empty())
        return tokens;
    size_t start = 0;
    // Each separator closes one token and the text after the last one is the final token, so the
    // count matches GetTokenCount.
    for (size_t p = text.find(sep); p != std::string_view::npos; p = text.find(sep, start)) {
        tokens.push_back(text.substr(start, p - start));
        start = p + 1;
    }
    tokens.push_back(text.substr(start));
    return tokens;
}

size_t String::Search(std::string_view what, size_t start) const
{
    // A start past the end answers STRING_NOTFOUND; a start equal to the size is passed on to
    // find.
    return start > size() ? STRING_NOTFOUND : find(what, start);
}

size_t String::SearchAndReplace(std::string_view what, std::string_view with, size_t start)
{
    const size_t p = Search(what, start);
    // An empty pattern is never replaced and is reported as not found, although find would match
    // it at start.
    if (p != STRING_NOTFOUND && !what.empty())
        replace(p, what.size(), with);
    return what.empty() ? STRING_NOTFOUND : p;
}

size_t String::SearchAndReplaceAll(std::string_view what, std::string_view with)
{
    // An empty pattern would match at every position without advancing, so nothing is replaced.
    if (what.empty())
        return 0;
    size_t count = 0;
    // The search resumes after the inserted text, so a replacement containing the pattern is not
    // rescanned: "a" to "aa" on "aa" gives "aaaa" and count 2.
    for (size_t p = find(what); p != npos; p = find(what, p + with.size())) {
        replace(p, what.size(), with);
        ++count;
    }
    return count;
}

String& String::EraseLeadingChars(char c)
{
    // When every byte is c, find_first_not_of gives npos and min clips it to the size, erasing
    // everything.
    erase(0, std::min(size(), find_first_not_of(c)));
    return *this;
}

String& String::EraseTrailingChars(char c)
{
    const size_t p = find_last_not_of(c);
    // npos means the text is all c or empty, so everything is erased.
    erase(p == npos ? 0 : p + 1);
    return *this;
}

String& String::EraseLeadingAndTrailingChars(char c)
{
    EraseTrailingChars(c);
    return EraseLeadingChars(c);
}

bool String::IsNumeric() const
{
    // A sign alone or an empty text is not numeric; unlike ToInt32, blanks are rejected.
    size_t i = (!empty() && (front() == '-' || front() == '+')) ? 1 : 0;
    if (i == size())
        return false;
    return std::all_of(begin() + long(i), end(), [](char c) { return c >= '0' && c <= '9'; });
}

int32_t String::ToInt32() const
{
    return toSigned<int32_t>(*this);
}
int64_t String::ToInt64() const
{
    return toSigned<int64_t>(*this);
}
uint32_t String::ToUInt32() const
{
    return toUnsigned<uint32_t>(*this);
}
uint16_t String::ToUInt16() const
{
    return toUnsigned<uint16_t>(*this);
}

double String::ToDouble() const
{
    // strtod follows the C locale, whose decimal separator is '.'.
    const char* s = c_str();
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(s, &end);
    // end stays at s when no number was read, and then 0.0 is answered; text after the number is
    // ignored, so "1.5kg" gives 1.5.
    return end == s ? 0.0 : d;
}

std::string_view Trim(std::string_view s, std::string_view chars)
{
    return TrimIf(s, [chars](unsigned char c) { return chars.find(char(c)) != chars.npos; });
}

void AppendHex(std::string& out, uint8_t byte, HexCase letters)
{
    const char* digits = letters == HexCase::UPPER ? "0123456789ABCDEF" : "0123456789abcdef";
    // For 0xA7 the high half gives 'A', the low half '7'.
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

std::string ToHex(std::string_view bytes, HexCase letters)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes)
        AppendHex(out, static_cast<uint8_t>(c), letters);
    return out;
}

String AsciiUpper(std::string_view s)
{
    String out(s);
    std::transform(out.begin(), out.end(), out.begin(), AsciiToUpper);
    return out;
}

String AsciiLower(std::string_view s)
{
    String out(s);
    std::transform(out.begin(), out.end(), out.begin(), AsciiToLower);
    return out;
}

bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b)
{
    // The size test comes first because std::equal with three iterators reads as many bytes of b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiToLower(x) == AsciiToLower(y);
           });
}

bool AsciiStartsWithIgnoreCase(std::string_view s, std::string_view prefix)
{
    // The size test keeps substr within s.
    return s.size() >= prefix.size() && AsciiEqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

} // namespace qk
