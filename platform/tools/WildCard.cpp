// WildCard matching by the classic two-pointer walk with one backtrack point
// for the last '*': linear in practice, no recursion, so a hostile pattern
// cannot exhaust the stack.
#include "platform/tools/WildCard.h"

namespace qk {
namespace {

// Length of the UTF-8 character at s[i] (1 for a stray byte).
size_t charLen(std::string_view s, size_t i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    size_t len = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    for (size_t k = 1; k < len; ++k)
        if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return k;
    return len;
}

bool matchOne(std::string_view pat, std::string_view text)
{
    size_t p = 0, t = 0;
    size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pat.size() && pat[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pat.size() && pat[p] == '?') {
            ++p;
            t += charLen(text, t);
        } else if (p < pat.size() && pat[p] == text[t]) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            starT += charLen(text, starT);
            t = starT;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*')
        ++p;
    return p == pat.size();
}

} // namespace

WildCard::WildCard(std::string_view pattern, char sep) : m_pattern(pattern)
{
    if (sep == '\0') {
        m_alternatives.emplace_back(pattern);
        return;
    }
    size_t start = 0;
    while (true) {
        const size_t end = pattern.find(sep, start);
        m_alternatives.emplace_back(
            pattern.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

bool WildCard::Matches(std::string_view text) const
{
    for (const String& alt : m_alternatives)
        if (matchOne(alt, text))
            return true;
    return false;
}

} // namespace qk
