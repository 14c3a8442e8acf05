// ZdbLikePattern: compiling and matching LIKE patterns.
//
// Both the pattern's fixed parts and the texts are matched in their
// case-folded UTF-8 form (simple case folding keeps one character one
// character), so "_" steps over exactly one code point and memmem can look
// for the fixed parts. Invariant: every part has a fixed length in
// characters, so matching the middle parts leftmost leaves the most room
// for the rest; that makes the first match found the answer. A text of
// ASCII bytes only is matched as it is: one byte is one character and
// folding is A-Z to a-z, which the comparisons apply on the fly.
#include "dbengine/core/ZdbLikePattern.h"

#include <unicode/uchar.h>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qk {

namespace {

char32_t FoldChar(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + ('a' - 'A') : cp;
    return char32_t(u_foldCase(UChar32(cp), U_FOLD_CASE_DEFAULT));
}

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t SequenceLength(unsigned char lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Advances `at` by `n` characters; false when the text ends first.
bool Advance(std::string_view text, size_t& at, size_t n)
{
    for (; n > 0; --n) {
        if (at >= text.size())
            return false;
        at += SequenceLength(static_cast<unsigned char>(text[at]));
    }
    return at <= text.size();
}

// Moves `at` back by `n` characters; false when the text starts first.
bool StepBack(std::string_view text, size_t& at, size_t n)
{
    for (; n > 0; --n) {
        if (at == 0)
            return false;
        --at;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            --at;
    }
    return true;
}

char FoldAscii(char c)
{
    return char(c + (static_cast<unsigned char>(c - 'A') < 26 ? 'a' - 'A' : 0));
}

// True when the `n` bytes at `a` (raw ASCII) fold to the `n` at `folded`.
bool EqualFolded(const char* a, const char* folded, size_t n)
{
    bool same = true;
    for (size_t i = 0; i < n; ++i)
        same &= FoldAscii(a[i]) == folded[i];
    return same;
}

// Where `folded` (holding an ASCII letter) first occurs in raw ASCII `text`
// at or after `from`, comparing folded; npos for none.
size_t FindFolded(std::string_view text, size_t from, std::string_view folded)
{
    if (folded.size() > text.size())
        return std::string_view::npos;
    const char first = folded.front();
    const size_t last = text.size() - folded.size();
    size_t i = from;
#if defined(__SSE2__)
    // Sixteen places at a time: where the first character is, in either case.
    const char upper = first >= 'a' && first <= 'z' ? char(first - ('a' - 'A')) : first;
    const __m128i lowerBytes = _mm_set1_epi8(first);
    const __m128i upperBytes = _mm_set1_epi8(upper);
    for (; i <= last && text.size() - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        for (unsigned m = unsigned(_mm_movemask_epi8(
                 _mm_or_si128(_mm_cmpeq_epi8(v, lowerBytes), _mm_cmpeq_epi8(v, upperBytes))));
             m; m &= m - 1) {
            const size_t at = i + size_t(__builtin_ctz(m));
            if (at > last)
                return std::string_view::npos;
            if (EqualFolded(text.data() + at, folded.data(), folded.size()))
                return at;
        }
    }
    if (i <= last && text.size() >= 16) {
        // The last places: the text's last sixteen bytes, without those
        // already looked at.
        const size_t base = text.size() - 16;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + base));
        unsigned m = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(v, lowerBytes), _mm_cmpeq_epi8(v, upperBytes))));
        m &= ~0u << (i - base);
        for (; m; m &= m - 1) {
            const size_t at = base + size_t(__builtin_ctz(m));
            if (at > last)
                return std::string_view::npos;
            if (EqualFolded(text.data() + at, folded.data(), folded.size()))
                return at;
        }
        return std::string_view::npos;
    }
#endif
    for (; i <= last; ++i) {
        if (FoldAscii(text[i]) == first &&
            EqualFolded(text.data() + i, folded.data(), folded.size()))
            return i;
    }
    return std::string_view::npos;
}

} // namespace

ZdbLikePattern::ZdbLikePattern(std::string_view pattern, char escape, CharSet charSet)
    : m_source(pattern), m_escape(escape), m_charSet(charSet)
{
    Part part;
    Piece piece;
    auto endPiece = [&] {
        for (const char c : piece.literal)
            piece.caseless &= !(c >= 'a' && c <= 'z');
        if (piece.skip > 0 || !piece.literal.empty())
            part.pieces.push_back(std::move(piece));
        piece = Piece();
    };
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (escape && c == escape && i + 1 < pattern.size() &&
            (pattern[i + 1] == '%' || pattern[i + 1] == '_')) {
            piece.literal += pattern[i + 1];
            ++part.chars;
            i += 2;
        } else if (c == '%') {
            endPiece();
            m_parts.push_back(std::move(part));
            part = Part();
            m_open = true;
            ++i;
        } else if (c == '_') {
            if (!piece.literal.empty())
                endPiece();
            ++piece.skip;
            ++part.chars;
            ++i;
        } else {
            AppendUtf8(piece.literal, FoldChar(DecodeChar(pattern, i, charSet)));
            ++part.chars;
        }
    }
    endPiece();
    m_parts.push_back(std::move(part));
    // Every other character folds to itself or to a character outside
    // ASCII, except KELVIN SIGN (to "k") and LONG S (to "s"); a character
    // folds to one character, and an undecodable byte stands for one, so
    // the ASCII bytes of a text keep their order and neighbours when it is
    // folded. Without "_", which counts characters, the fixed parts then
    // match the text where they match its folded form.
    m_asciiOnly = true;
    for (const Part& p : m_parts)
        for (const Piece& piece : p.pieces)
            m_asciiOnly &= piece.skip == 0 && IsAscii(piece.literal) &&
                           piece.literal.find_first_of("ks") == std::string::npos;
}

std::string_view ZdbLikePattern::Fold(std::string_view text) const
{
    m_folded.clear();
    for (size_t i = 0; i < text.size();)
        AppendUtf8(m_folded, FoldChar(DecodeChar(text, i, m_charSet)));
    return m_folded;
}

template <bool RAW>
size_t ZdbLikePattern::MatchAt(const Part& part, std::string_view text, size_t at)
{
    for (const Piece& piece : part.pieces) {
        if (!Advance(text, at, piece.skip))
            return std::string_view::npos;
        if constexpr (RAW) {
            if (text.size() - at < piece.literal.size() ||
                !EqualFolded(text.data() + at, piece.literal.data(), piece.literal.size()))
                return std::string_view::npos;
        } else if (text.compare(at, piece.literal.size(), piece.literal) != 0) {
            return std::string_view::npos;
        }
        at += piece.literal.size();
    }
    return at;
}

template <bool RAW>
size_t ZdbLikePattern::Find(const Part& part, std::string_view text, size_t from, size_t& end)
{
    // Only the last piece of a part can lack a literal, so the first piece
    // has one unless the part is nothing but "_".
    if (part.pieces.empty() || part.pieces.front().literal.empty()) {
        end = MatchAt<RAW>(part, text, from);
        return end == std::string_view::npos ? end : from;
    }
    const Piece& first = part.pieces.front();
    size_t search = from;
    if (!Advance(text, search, first.skip))
        return std::string_view::npos;
    while (search + first.literal.size() <= text.size()) {
        size_t at;
        if (RAW && !first.caseless) {
            at = FindFolded(text, search, first.literal);
            if (at == std::string_view::npos)
                return at;
        } else {
            const void* hit = memmem(text.data() + search, text.size() - search,
                                     first.literal.data(), first.literal.size());
            if (!hit)
                return std::string_view::npos;
            at = size_t(static_cast<const char*>(hit) - text.data());
        }
        size_t start = at;
        StepBack(text, start, first.skip);
        end = MatchAt<RAW>(part, text, start);
        if (end != std::string_view::npos)
            return start;
        search = at + SequenceLength(static_cast<unsigned char>(text[at]));
    }
    return std::string_view::npos;
}

bool ZdbLikePattern::Matches(std::string_view text) const
{
    if (m_parts.empty())
        return text.empty();
    if (m_asciiOnly || IsAscii(text))
        return MatchParts<true>(text);
    return MatchParts<false>(Fold(text));
}

template <bool RAW> bool ZdbLikePattern::MatchParts(std::string_view text) const
{
    if (!m_open)
        return MatchAt<RAW>(m_parts.front(), text, 0) == text.size();
    size_t at = MatchAt<RAW>(m_parts.front(), text, 0);
    if (at == std::string_view::npos)
        return false;
    for (size_t i = 1; i + 1 < m_parts.size(); ++i) {
        size_t end = 0;
        if (Find<RAW>(m_parts[i], text, at, end) == std::string_view::npos)
            return false;
        at = end;
    }
    const Part& last = m_parts.back();
    size_t start = text.size();
    if (!StepBack(text, start, last.chars) || start < at)
        return false;
    return MatchAt<RAW>(last, text, start) == text.size();
}

} // namespace qk
