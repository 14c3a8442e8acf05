// LineList lookups; positions are the layout's logical units from the top.
#include "help/parser/LineList.h"

#include "help/parser/TableRow.h"

namespace qk {

TextLine::TextLine(uint32_t first) : nFirstToken(first) {}

TextLine::~TextLine() = default;

TextLine* LineList::Append(std::unique_ptr<TextLine> line)
{
    m_lines.push_back(std::move(line));
    return m_lines.back().get();
}

// Scans the lines in order, adding each height to `top`; a line of height 0 is never found, and a
// negative y matches nothing.
uint32_t LineList::FindLine(long y, long& top) const
{
    top = 0;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (y >= top && y < top + m_lines[i]->nHeight)
            return uint32_t(i);
        top += m_lines[i]->nHeight;
    }
    return NONE;
}

uint32_t LineList::FindLineOfToken(uint32_t token) const
{
    // Lines whose first token is above their last are empty and never match.
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i]->nFirstToken <= token && token <= m_lines[i]->nLastToken)
            return uint32_t(i);
    return NONE;
}

long LineList::GetStartPosY(long line) const
{
    long top = 0;
    // A `line` past the end gives the total height, and a negative one gives 0.
    for (long i = 0; i < line && size_t(i) < m_lines.size(); ++i)
        top += m_lines[size_t(i)]->nHeight;
    return top;
}

uint32_t LineList::FindToken(long y) const
{
    if (y == 0)
        return 0;
    long top = 0;
    const uint32_t line = FindLine(y, top);
    return line == NONE ? 0 : m_lines[line]->nFirstToken;
}

long LineList::FindPosY(long token) const
{
    if (token < 1)
        return 0;
    long top = 0;
    // Example: with lines holding tokens 0-4 (height 12) and 5-9, token 7 passes the first line,
    // adding 12, and the second line answers 12.
    for (const auto& l : m_lines) {
        if (long(l->nFirstToken) >= token || long(l->nLastToken) >= token)
            return top;
        top += l->nHeight;
    }
    return -1;
}

long LineList::GetHeight() const
{
    long h = 0;
    for (const auto& l : m_lines)
        h += l->nHeight;
    return h;
}

} // namespace qk
