// ZdbLikePattern: compiling and matching LIKE patterns.
//
// Both the pattern's fixed parts and the texts are matched in their
// case-folded UTF-8 form (simple case folding keeps one character one
// character), so "_" steps over exactly one code point and memmem can look
// for the fixed parts. Invariant: every part has a fixed length in
// characters, so matching the middle parts leftmost leaves the most room
// for the rest; that makes the first match found the answer.
#include "dbengine/core/ZdbLikePattern.h"

#include <unicode/uchar.h>

#include <cstring>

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

} // namespace

ZdbLikePattern::ZdbLikePattern(std::string_view pattern, char escape, CharSet charSet)
    : m_source(pattern), m_escape(escape), m_charSet(charSet)
{
    Part part;
    Piece piece;
    auto endPiece = [&] {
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
}

std::string_view ZdbLikePattern::Fold(std::string_view text) const
{
    m_folded.clear();
    bool ascii = true;
    for (const char c : text)
        ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        // Branch-free, so the compiler folds many bytes at a time.
        m_folded.assign(text);
        for (char& c : m_folded)
            c = char(c + (static_cast<unsigned char>(c - 'A') < 26 ? 'a' - 'A' : 0));
        return m_folded;
    }
    for (size_t i = 0; i < text.size();)
        AppendUtf8(m_folded, FoldChar(DecodeChar(text, i, m_charSet)));
    return m_folded;
}

size_t ZdbLikePattern::MatchAt(const Part& part, std::string_view text, size_t at)
{
    for (const Piece& piece : part.pieces) {
        if (!Advance(text, at, piece.skip))
            return std::string_view::npos;
        if (text.compare(at, piece.literal.size(), piece.literal) != 0)
            return std::string_view::npos;
        at += piece.literal.size();
    }
    return at;
}

size_t ZdbLikePattern::Find(const Part& part, std::string_view text, size_t from, size_t& end)
{
    // Only the last piece of a part can lack a literal, so the first piece
    // has one unless the part is nothing but "_".
    if (part.pieces.empty() || part.pieces.front().literal.empty()) {
        end = MatchAt(part, text, from);
        return end == std::string_view::npos ? end : from;
    }
    const Piece& first = part.pieces.front();
    size_t search = from;
    if (!Advance(text, search, first.skip))
        return std::string_view::npos;
    while (search + first.literal.size() <= text.size()) {
        const void* hit = memmem(text.data() + search, text.size() - search, first.literal.data(),
                                 first.literal.size());
        if (!hit)
            return std::string_view::npos;
        const size_t at = size_t(static_cast<const char*>(hit) - text.data());
        size_t start = at;
        StepBack(text, start, first.skip);
        end = MatchAt(part, text, start);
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
    const std::string_view folded = Fold(text);
    if (!m_open)
        return MatchAt(m_parts.front(), folded, 0) == folded.size();
    size_t at = MatchAt(m_parts.front(), folded, 0);
    if (at == std::string_view::npos)
        return false;
    for (size_t i = 1; i + 1 < m_parts.size(); ++i) {
        size_t end = 0;
        if (Find(m_parts[i], folded, at, end) == std::string_view::npos)
            return false;
        at = end;
    }
    const Part& last = m_parts.back();
    size_t start = folded.size();
    if (!StepBack(folded, start, last.chars) || start < at)
        return false;
    return MatchAt(last, folded, start) == folded.size();
}

} // namespace qk
