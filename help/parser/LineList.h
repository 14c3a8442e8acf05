// TextLine and LineList: the lines of a laid-out topic, stacked from the
// top without gaps, with lookups by position and by token.
//
// The font in force at a line start and the table row a line stands for
// join TextLine with the layout engine.
#pragma once

#include "platform/tools/Export.h"
#include "platform/ui/Font.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class TableRow;

struct QK_EXPORT TextLine {
    explicit TextLine(uint32_t first);
    TextLine(const TextLine&) = delete;
    TextLine& operator=(const TextLine&) = delete;
    ~TextLine();

    uint32_t nFirstToken;
    uint32_t nLastToken = 0; // inclusive; a line whose first token is greater is empty
    long nX = 0;             // start of the line, alignment offset included
    long nHeight = 0;
    long nWidth = 0;
    bool bParaStart = false;
    Font aFont;                     // the font in force at the line start
    std::unique_ptr<TableRow> pRow; // the table row this line stands for, or null
};

class QK_EXPORT LineList {
public:
    static constexpr uint32_t NONE = 0xFFFFFFFF;

    [[nodiscard]] size_t Count() const { return m_lines.size(); }
    [[nodiscard]] TextLine* GetObject(size_t pos) const
    {
        return pos < m_lines.size() ? m_lines[pos].get() : nullptr;
    }
    TextLine* Append(std::unique_ptr<TextLine> line);

    // The line whose span [top, top + height) holds y, with `top` set; NONE
    // at or below the end (`top` = total height) and for an empty list.
    [[nodiscard]] uint32_t FindLine(long y, long& top) const;
    // The first line with first <= token <= last, or NONE.
    [[nodiscard]] uint32_t FindLineOfToken(uint32_t token) const;
    // Top of line `line` (0 for line 0).
    [[nodiscard]] long GetStartPosY(long line) const;
    // The first token of the line holding y; 0 for y 0, an empty list or y below the end.
    [[nodiscard]] uint32_t FindToken(long y) const;
    // Top of the first line whose first or last token is at least `token`;
    // 0 when token < 1; -1 when no line qualifies.
    [[nodiscard]] long FindPosY(long token) const;
    [[nodiscard]] long GetHeight() const;
    void Reset() { m_lines.clear(); }

private:
    std::vector<std::unique_ptr<TextLine>> m_lines;
};

} // namespace qk
