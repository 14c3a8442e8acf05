// HelpDoc layout: Format and CreateLines break a topic's tokens into lines
// for a device; styles, anchors and text sizes.
//
// One CreateLines is one HelpLayoutRun: the running state (current font,
// style, x, y, line, open table row) lives there, so that the steps (words,
// graphics, table tokens, finishing a line) are small functions.
//
// Invariants:
//   1. m_curY is the bottom of the last finished line in the running
//      sequence; inside an open row it runs through the cells one after
//      another, and the row end folds it back to row top (m_rowTop) + row
//      height.
//   2. A line is appended to exactly one list: the topic's lines outside a
//      row, the last cell of the open row inside one; the row line itself
//      is in the topic's lines from the row start on.
//   3. Hot areas are created with provisional places; every finished line
//      corrects the ones made since the previous line (nCorrected).
//   4. A row end without an open row is ignored: the parser never makes
//      one, but a token list may come from elsewhere.
//   5. A word wider than its line is cut into split pieces (bSplitPiece) in
//      one go; every layout first joins the pieces of an earlier one back
//      (CreateLines), so a narrower pass or a resize cuts the whole word
//      afresh instead of cutting the pieces again.
#include "help/view/HelpDoc.h"

#include "help/HelpDocInfo.h"
#include "help/StyleRecord.h"
#include "help/parser/TableRow.h"
#include "help/view/HelpSelection.h"
#include "help/view/HelpViewOwner.h"
#include "help/view/XHelpLink.h"
#include "platform/tools/Assert.h"
#include "platform/ui/Application.h"
#include "platform/ui/OutputDevice.h"

#include <algorithm>
#include <vector>

namespace qk {

using namespace HelpTokenKind;

namespace {

constexpr Color NAVY(0, 0, 128);
constexpr Color LINK_BLUE(0, 0, 255);
constexpr long TINY_ROOM = 200; // a text alone on a line this narrow is not split

bool isGraphicKind(char k)
{
    return HelpToken::IsImageKind(k) || k == ANNOTATION;
}

// A picture's size cut to `width`, its height in proportion.
void shrinkTo(HelpToken& t, long width)
{
    t.nHeight = t.nHeight * width / t.nWidth;
    t.nWidth = width;
}

// Whether a token from the line's first up to n - 1 shows text or a picture.
bool lcl_CheckLineBreak(const HelpTokenList& tokens, const TextLine& line, uint32_t n)
{
    for (uint32_t i = line.nFirstToken; i < n; ++i) {
        const HelpToken* t = tokens.GetObject(i);
        if (t && (t->IsTextual() || (t->bControl && isGraphicKind(t->cKind))))
            return true;
    }
    return false;
}

// The widest graphic among the tokens from..to; 0 when none.
long lcl_CalcMinGraphicWidth(const HelpTokenList& tokens, uint32_t from, uint32_t to)
{
    long w = 0;
    for (uint32_t i = from; i <= to && i < tokens.Count(); ++i) {
        const HelpToken* t = tokens.GetObject(i);
        if (t->pGraphic)
            w = std::max(w, t->nWidth);
    }
    return w;
}

// Whether the paragraph holding token n shows something up to n.
bool lcl_HasVisTextInCurPara(const HelpTokenList& tokens, uint32_t n)
{
    for (uint32_t i = n + 1; i-- > 0;) {
        const HelpToken* t = tokens.GetObject(i);
        if (!t)
            continue;
        if (t->bControl && (t->cKind == LINE_END || t->cKind == ROW_END))
            return false;
        if (HasVisibleContent(*t))
            return true;
    }
    return false;
}

// Moves a hot area from its running place in a cell to its place in the
// document: x by the cell's left edge, y by the heights of the cells before.
void lcl_CorrectTableAreas(long& dx, long& y, const TableRow* row)
{
    const Cell* last = row->Last();
    dx += last->nRight - last->nWidth;
    if (row->Count() > 1)
        for (size_t c = 0; c + 1 < row->Count(); ++c)
            y -= row->GetObject(c)->aLines.GetHeight();
}

// The length in bytes of the UTF-8 character at `pos`.
size_t charLengthAt(const String& s, size_t pos)
{
    size_t n = 1;
    while (pos + n < s.size() && (static_cast<unsigned char>(s[pos + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

size_t firstCharLength(const String& s)
{
    return charLengthAt(s, 0);
}

} // namespace

// ------------------------------------------------------------- the run

class HelpLayoutRun {
public:
    HelpLayoutRun(HelpDoc& doc, OutputDevice& dev, LineList& lines, long maxHeight,
                  long scrollBarWidth, uint16_t flags);
    long Run();

private:
    [[nodiscard]] long LineBase() const { return m_openRow ? HelpDoc::CELL_PADDING : m_leftMargin; }
    void NewLine(uint32_t first, bool paraStart);
    // Steps 1-5 of finishing a line: last token, height, x, width; answers
    // the alignment offset.
    long CloseLine(uint32_t last, uint32_t current);
    // Appends the closed line where it belongs and places its hot areas.
    void PlaceLine(long offset);
    void FinishLine(uint32_t last, uint32_t current) { PlaceLine(CloseLine(last, current)); }
    long HeightOfX();
    void SetDeviceFont();
    [[nodiscard]] bool TooHigh() const { return m_maxHeight != 0 && m_curY > m_maxHeight; }

    // Each answers false when the layout stops (too high).
    bool Word(uint32_t& n);
    bool SplitWord(uint32_t n, HelpToken& t);
    bool GraphicToken(uint32_t n, HelpToken& t);
    void StyleEffects(uint32_t n);
    void ParagraphEnd(uint32_t n);
    void ColumnWidth(const HelpToken& t);
    void ShareOpenColumns();
    void RowStart(uint32_t n);
    void CellEnd(uint32_t n);
    void RowEnd(uint32_t n);
    Font LinkFont(char kind) const;

    HelpDoc& m_doc;
    OutputDevice& m_dev;
    LineList& m_lines;
    HelpTokenList& m_tokens;
    const long m_maxHeight;
    const uint16_t m_flags;
    const bool m_printing;
    const bool m_window;
    bool m_mono;

    TableRow m_template;           // the column template; ends in one undefined cell
    TableRow* m_openRow = nullptr; // owned by its row line
    Font m_curFont;
    const StyleRecord* m_style = nullptr;
    Color m_linkColor = LINK_BLUE;
    Color m_hitSavedColor;
    long m_leftMargin, m_rightMargin, m_topSpacer;
    long m_imageScale = 1;
    char m_align = ALIGN_LEFT;
    long m_curLeftIndent = 0, m_curRightIndent = 0, m_spaceAfter = 0, m_lineMax = 0;
    long m_curX, m_curY = 0;
    long m_rowTop = 0; // m_curY at the open row's top
    bool m_fontDirty = true;
    long m_outWidth;
    long m_rightLimit;
    std::unique_ptr<TextLine> m_line;
};

HelpLayoutRun::HelpLayoutRun(HelpDoc& doc, OutputDevice& dev, LineList& lines, long maxHeight,
                             long scrollBarWidth, uint16_t flags)
    : m_doc(doc), m_dev(dev), m_lines(lines), m_tokens(*doc.TokensFor(&dev)),
      m_maxHeight(maxHeight), m_flags(flags), m_printing(dev.GetOutDevType() == OUTDEV_PRINTER),
      m_window(dev.GetOutDevType() == OUTDEV_WINDOW)
{
    m_template.InsertCell(Cell(0));
    m_curFont = doc.StartFont(&m_style);
    m_mono = dev.GetColorCount() <= 4;
    if (m_printing) {
        m_leftMargin = HelpDoc::PRINT_LEFT_MARGIN;
        m_rightMargin = HelpDoc::PRINT_RIGHT_MARGIN;
        m_topSpacer = HelpDoc::PRINT_TOP;
        // Pictures keep their screen size on paper: the screen's logical
        // width of 100 pixels over the printer's.
        const long printer = dev.PixelToLogic(Point(100, 100)).x;
        long screen = 0;
        if (const OutputDevice* view = doc.pOwner ? doc.pOwner->GetScreenReference() : nullptr)
            screen = view->PixelToLogic(Point(100, 100)).x;
        else
            screen = MapModeConverter(dev.GetMapMode(), 96, 96).PixelToLogic(Point(100, 100)).x;
        m_imageScale = printer > 0 ? std::clamp(screen / printer, 1L, 0xFFFFL) : 1;
    } else {
        m_leftMargin = HelpDoc::SCREEN_LEFT_MARGIN;
        m_rightMargin = HelpDoc::SCREEN_RIGHT_MARGIN + scrollBarWidth;
        m_topSpacer = HelpDoc::SCREEN_TOP_SPACER;
    }
    m_curX = m_leftMargin;
    m_outWidth = dev.GetOutputSize().width;
    m_rightLimit = m_outWidth - m_rightMargin;
    NewLine(0, true);
    if (m_lines.Count() == 0) {
        auto spacer = std::make_unique<TextLine>(1);
        spacer->nHeight = m_topSpacer;
        spacer->bParaStart = true;
        spacer->aFont = m_curFont;
        m_lines.Append(std::move(spacer));
        m_curY = m_topSpacer;
    }
}

void HelpLayoutRun::NewLine(uint32_t first, bool paraStart)
{
    m_line = std::make_unique<TextLine>(first);
    m_line->aFont = m_curFont;
    m_line->bParaStart = paraStart;
    m_line->nX = m_curX;
}

void HelpLayoutRun::SetDeviceFont()
{
    if (m_fontDirty) {
        m_dev.SetFont(m_curFont);
        m_fontDirty = false;
    }
}

long HelpLayoutRun::HeightOfX()
{
    SetDeviceFont();
    return m_dev.GetTextHeight();
}

long HelpLayoutRun::CloseLine(uint32_t last, uint32_t current)
{
    m_line->nLastToken = last;
    const long height = m_lineMax != 0 ? m_lineMax : HeightOfX();
    m_line->nHeight = height;
    m_curY += height;
    const HelpToken* cur = m_tokens.GetObject(current);
    m_lineMax = cur ? cur->nHeight : 0;
    const long start = m_curLeftIndent + LineBase();
    long offset = 0;
    if (m_align == ALIGN_CENTER)
        offset = (m_rightLimit - m_curX) / 2;
    else if (m_align == ALIGN_RIGHT)
        offset = m_rightLimit - m_curX;
    m_line->nWidth = m_curX - start + (m_openRow ? 0 : m_leftMargin);
    m_line->nX = start + offset;
    // Floating pictures move with their line, as their hot areas do.
    if (offset != 0)
        for (uint32_t i = m_line->nFirstToken; i <= last && i < m_tokens.Count(); ++i) {
            HelpToken& t = *m_tokens.GetObject(i);
            if (t.bControl && t.cKind >= IMAGE_LEFT && t.cKind <= IMAGE_RIGHT_MAP)
                t.nPosX += offset;
        }
    return offset;
}

void HelpLayoutRun::PlaceLine(long offset)
{
    if (!m_openRow) {
        m_lines.Append(std::move(m_line));
        HelpDoc::CorrectHyperPositions(m_doc.aHyperList, offset, m_curY);
    } else {
        m_openRow->Last()->aLines.Append(std::move(m_line));
        long y = m_curY;
        lcl_CorrectTableAreas(offset, y, m_openRow);
        HelpDoc::CorrectHyperPositions(m_doc.aHyperList, offset, y + HelpDoc::CELL_PADDING);
    }
    QK_ASSERT(m_doc.aHyperList.nCorrected == m_doc.aHyperList.Count(), "HelpLayoutRun::PlaceLine",
              "a finished line leaves no hot area at a provisional place (3)");
}

Font HelpLayoutRun::LinkFont(char kind) const
{
    Font f = m_curFont;
    if (f.IsTransparent())
        f.SetColor(m_linkColor);
    f.SetStrikeout(STRIKEOUT_NONE);
    if (m_mono) {
        f.SetWeight(WEIGHT_BOLD);
        f.SetItalic(ITALIC_NORMAL);
    }
    f.SetUnderline(kind == LINK_POPUP ? UNDERLINE_NONE : UNDERLINE_SINGLE);
    return f;
}

bool HelpLayoutRun::Word(uint32_t& n)
{
    HelpToken& t = *m_tokens.GetObject(n);
    const bool link = t.IsLink();
    if (link) {
        m_dev.SetFont(LinkFont(t.cKind));
        m_fontDirty = true;
    } else {
        SetDeviceFont();
    }
    if (t.nWidth == 0) {
        t.nWidth = m_dev.GetTextWidth(t.GetVisText());
        t.nHeight = m_dev.GetTextHeight();
    }
    m_lineMax = std::max(m_lineMax, t.nHeight);
    if (m_curX + t.nWidth > m_rightLimit) {
        if (lcl_CheckLineBreak(m_tokens, *m_line, n)) {
            // Break before this token, which starts the next line.
            FinishLine(n - 1, n);
            if (TooHigh())
                return false;
            m_curX = m_curLeftIndent + LineBase();
            NewLine(n, false);
            --n; // the loop comes back to this token
            return true;
        }
        if (m_rightLimit > TINY_ROOM && !link && SplitWord(n, t))
            return !TooHigh();
    }
    if (link && m_window) {
        auto area = std::make_unique<XHelpLink>(t.cKind, t.nValue1, Size(t.nWidth, t.nHeight),
                                                m_curX, m_curY, 0);
        if (t.cKind == LINK_ANCHOR && !t.aText.empty()) {
            const size_t n0 = static_cast<unsigned char>(t.aText[0]);
            if (n0 + 1 < t.aText.size())
                area->aTarget = String(t.aText.substr(n0 + 1));
        }
        if (t.cKind == LINK_POPUP && t.nValue2 == 1)
            area->nFlags |= HelpLink::FLAG_TO_END_MARKER;
        area->aVisText = t.GetVisText();
        area->aFont = m_dev.GetFont();
        m_doc.aHyperList.Insert(std::move(area));
    }
    m_curX += t.nWidth;
    return true;
}

// Invariant 5: the whole word is cut at once, the first piece to the room
// left on this line and every further one to a whole line, each piece
// measured once; the pieces follow the word as split pieces. False when the
// word cannot be cut (nothing would go onto this line's rest).
bool HelpLayoutRun::SplitWord(uint32_t n, HelpToken& t)
{
    size_t cut = m_dev.GetTextBreak(t.aText, m_rightLimit - m_curX);
    if (cut == 0 && !t.aText.empty())
        cut = firstCharLength(t.aText);
    if (cut == String::STRING_NOTFOUND || cut == 0 || cut >= t.aText.size())
        return false;
    const long lineStart = m_curLeftIndent + LineBase();
    const String word = std::move(t.aText);
    t.aText = String(word.substr(0, cut)); // the pieces copy only this much of the token
    t.nWidth = m_dev.GetTextWidth(t.aText);
    std::vector<std::unique_ptr<HelpToken>> pieces;
    for (size_t from = cut; from < word.size();) {
        size_t end = m_dev.GetTextBreak(word, m_rightLimit - lineStart, from);
        if (end == String::STRING_NOTFOUND)
            end = word.size();
        else if (end == from)
            end = from + charLengthAt(word, from);
        auto piece = std::make_unique<HelpToken>(t);
        piece->aText = String(word.substr(from, end - from));
        piece->bSplitPiece = true;
        piece->nWidth = m_dev.GetTextWidth(piece->aText);
        piece->nHeight = t.nHeight;
        pieces.push_back(std::move(piece));
        from = end;
    }
    m_tokens.Insert(n + 1, std::move(pieces));
    m_curX += t.nWidth;
    FinishLine(n, n);
    if (TooHigh())
        return true;
    m_curX = lineStart;
    NewLine(n + 1, false);
    return true;
}

bool HelpLayoutRun::GraphicToken(uint32_t n, HelpToken& t)
{
    if (t.nWidth == 0 && t.pGraphic) {
        Size size = m_dev.PixelToLogic(t.pGraphic->aGraphic.GetSizePixel());
        if (m_printing) {
            size.width *= m_imageScale;
            size.height *= m_imageScale;
        } else if (t.cKind == IMAGE_MAP || t.cKind == IMAGE_LEFT_MAP ||
                   t.cKind == IMAGE_RIGHT_MAP) {
            HyperList& spots = t.pGraphic->aHotSpots;
            for (size_t i = 0; i < spots.Count(); ++i) {
                HelpLink* s = spots.GetObject(i);
                const Point p = m_dev.PixelToLogic(Point(s->nX, s->nY));
                s->aSize = m_dev.PixelToLogic(s->aSize);
                s->nX = p.x;
                s->nY = p.y;
            }
        }
        t.nWidth = size.width;
        t.nHeight = size.height;
    }
    // On paper a floating picture never reaches past the page's margins: one
    // wider than the room between them shrinks to it before it is placed.
    const bool floating = t.cKind >= IMAGE_LEFT && t.cKind <= IMAGE_RIGHT_MAP;
    if (m_printing && floating) {
        const long room = m_rightLimit - (m_curLeftIndent + LineBase());
        if (room > 0 && t.nWidth > room)
            shrinkTo(t, room);
    }
    switch (t.cKind) {
    case IMAGE_LEFT:
    case IMAGE_LEFT_LINK:
    case IMAGE_LEFT_MAP:
    case ANNOTATION: m_curX = m_curLeftIndent + LineBase(); break;
    case IMAGE_RIGHT:
    case IMAGE_RIGHT_LINK:
    case IMAGE_RIGHT_MAP: m_curX = m_rightLimit - t.nWidth; break;
    default: break;
    }
    if (t.nWidth != 0 && m_curX + t.nWidth > m_rightLimit &&
        lcl_CheckLineBreak(m_tokens, *m_line, n)) {
        FinishLine(n == 0 ? 0 : n - 1, n);
        if (TooHigh())
            return false;
        m_curX = m_curLeftIndent + LineBase();
        NewLine(n, false);
    }
    // The print list is the printer's own copy, so the picture is painted
    // at the size it was given here.
    if (m_printing && m_curX + t.nWidth > m_rightLimit && t.nWidth != 0)
        shrinkTo(t, std::max(m_rightLimit - m_curX, 1L));
    const long width = t.nWidth, height = t.nHeight;
    m_lineMax = std::max(m_lineMax, height);
    t.nPosX = m_curX;
    if (!m_printing) {
        const Size size(width, height);
        switch (t.cKind) {
        case IMAGE_LINK:
        case IMAGE_LEFT_LINK:
        case IMAGE_RIGHT_LINK:
            m_doc.aHyperList.Insert(std::make_unique<XHelpLink>(
                t.nValue2 ? char(t.nValue2) : LINK, t.nValue1, size, m_curX, m_curY, 0));
            break;
        case ANNOTATION:
            m_doc.aHyperList.Insert(
                std::make_unique<XHelpLink>(ANNOTATION, t.nValue1, size, m_curX, m_curY, 0));
            break;
        case IMAGE_MAP:
        case IMAGE_LEFT_MAP:
        case IMAGE_RIGHT_MAP:
            if (t.pGraphic) {
                const HyperList& spots = t.pGraphic->aHotSpots;
                for (size_t i = 0; i < spots.Count(); ++i) {
                    const HelpLink* s = spots.GetObject(i);
                    // y from the picture's bottom, which stands on the line's.
                    auto area =
                        std::make_unique<XHelpLink>(s->cKind, s->nTopicId, s->aSize, m_curX + s->nX,
                                                    s->nY - height, HelpLink::FLAG_IMAGE_MAP_SPOT);
                    area->aTarget = s->aTarget;
                    m_doc.aHyperList.Insert(std::move(area));
                }
            }
            break;
        default: break;
        }
    }
    m_curX += width;
    return true;
}

void HelpLayoutRun::StyleEffects(uint32_t n)
{
    m_fontDirty = true;
    if (!m_style)
        return;
    if (m_style->nParaSpacing != -1)
        m_spaceAfter = m_style->nParaSpacing;
    if (m_style->nLeftIndent != -1) {
        m_curLeftIndent = m_style->nLeftIndent;
        if (!lcl_HasVisTextInCurPara(m_tokens, n))
            m_curX = m_curLeftIndent + LineBase();
    }
    if (m_style->nRightIndent != -1) {
        m_curRightIndent = m_style->nRightIndent;
        m_rightLimit -= m_curRightIndent;
    }
}

void HelpLayoutRun::ParagraphEnd(uint32_t n)
{
    FinishLine(n, n);
    if (m_spaceAfter != 0) {
        m_curY += m_spaceAfter;
        auto spacer = std::make_unique<TextLine>(n);
        spacer->nLastToken = n == 0 ? 0 : n - 1;
        spacer->nHeight = m_spaceAfter;
        spacer->bParaStart = true;
        spacer->aFont = m_curFont;
        if (m_openRow)
            m_openRow->Last()->aLines.Append(std::move(spacer));
        else
            m_lines.Append(std::move(spacer));
    }
    m_curX = m_curLeftIndent + LineBase();
    NewLine(n + 1, true);
}

void HelpLayoutRun::ColumnWidth(const HelpToken& t)
{
    long v = long(t.nValue1);
    if (t.cKind == COLUMN_REL) {
        v = (m_rightLimit - m_leftMargin) * v / 256;
        m_template.bRelWidths = 1;
        if (m_openRow)
            m_openRow->bRelWidths = 1;
    }
    Cell* last = m_template.Last();
    last->nWidth = v;
    last->nRight = v + m_leftMargin;
    if (m_template.Count() > 1)
        last->nRight = m_template.GetObject(m_template.Count() - 2)->nRight + v;
    m_template.InsertCell(Cell(0));
}

void HelpLayoutRun::ShareOpenColumns()
{
    // Columns without a width (0) share the room the others leave, at least
    // MIN_COLUMN each; the right edges follow.
    const size_t defined = m_template.Count() - 1;
    long fixed = 0;
    size_t open = 0;
    for (size_t c = 0; c < defined; ++c) {
        const long w = m_template.GetObject(c)->nWidth;
        fixed += w;
        open += w == 0 ? 1 : 0;
    }
    if (open == 0)
        return;
    const long share =
        std::max((m_rightLimit - m_leftMargin - fixed) / long(open), HelpDoc::MIN_COLUMN);
    long right = m_leftMargin;
    for (size_t c = 0; c < defined; ++c) {
        Cell* cell = m_template.GetObject(c);
        if (cell->nWidth == 0)
            cell->nWidth = share;
        right += cell->nWidth;
        cell->nRight = right;
    }
}

void HelpLayoutRun::RowStart(uint32_t n)
{
    if (!m_openRow) {
        ShareOpenColumns();
        auto row = std::make_unique<TableRow>();
        row->bRelWidths = m_template.bRelWidths;
        row->InsertCell(*m_template.GetObject(0));
        m_openRow = row.get();
        m_line->pRow = std::move(row);
        m_rowTop = m_curY - m_line->nHeight;
        m_lines.Append(std::move(m_line));
        m_curX = m_curLeftIndent + HelpDoc::CELL_PADDING;
        NewLine(n + 1, false);
    }
    m_rightLimit = m_openRow->GetObject(0)->nWidth - HelpDoc::CELL_PADDING;
}

void HelpLayoutRun::CellEnd(uint32_t n)
{
    long offset = CloseLine(n, n);
    if (!m_openRow) {
        // A cell end outside a row opens one: the finished line becomes the
        // row line and an empty line goes into the first cell.
        auto row = std::make_unique<TableRow>();
        row->bRelWidths = m_template.bRelWidths;
        row->InsertCell(*m_template.GetObject(0));
        m_openRow = row.get();
        m_line->pRow = std::move(row);
        m_rowTop = m_curY - m_line->nHeight;
        m_lines.Append(std::move(m_line));
        NewLine(n, false);
        offset = 0;
    }
    PlaceLine(offset);
    NewLine(n, false);
    Cell* cell = m_openRow->Last();
    if (m_template.GetObject(0)->nBorders == Cell::BORDER_ALL)
        cell->nBorders = Cell::BORDER_ALL;

    long widened = 0;
    const TextLine* first = cell->aLines.GetObject(0);
    long w = first ? lcl_CalcMinGraphicWidth(m_tokens, first->nFirstToken, n) : 0;
    if (w != 0) {
        w += 100;
        if (cell->nWidth < w) {
            widened = w - cell->nWidth;
            cell->nWidth = w;
            cell->nRight += widened;
        }
    }
    const size_t defined = m_template.Count() - 1;
    if (m_openRow->Count() < defined) {
        Cell* next = m_openRow->InsertCell(*m_template.GetObject(m_openRow->Count()));
        if (widened != 0) {
            next->nWidth = std::max(next->nWidth - widened, HelpDoc::MIN_COLUMN);
            next->nRight = cell->nRight + next->nWidth;
        }
    }
    m_rightLimit = m_openRow->Last()->nWidth - HelpDoc::CELL_PADDING;
    m_curX = m_curLeftIndent + HelpDoc::CELL_PADDING;
}

void HelpLayoutRun::RowEnd(uint32_t n)
{
    if (!m_openRow)
        return; // invariant 4
    TextLine* rowLine = nullptr;
    for (size_t i = m_lines.Count(); i-- > 0;)
        if (m_lines.GetObject(i)->pRow) {
            rowLine = m_lines.GetObject(i);
            break;
        }
    QK_ASSERT(rowLine && rowLine->pRow.get() == m_openRow, "HelpLayoutRun::RowEnd",
              "the open row is the last row line's (2)");
    m_curY -= rowLine->nHeight;
    rowLine->nHeight = m_openRow->GetHeight() + 2 * HelpDoc::CELL_PADDING;
    for (size_t c = 0; c < m_openRow->Count(); ++c)
        m_curY -= m_openRow->GetObject(c)->aLines.GetHeight();
    m_curY += rowLine->nHeight;
    QK_ASSERT(m_curY == m_rowTop + rowLine->nHeight, "HelpLayoutRun::RowEnd",
              "the row's lines ran through its cells and fold back to top + height (1)");
    m_rightLimit = m_outWidth - m_rightMargin - m_curRightIndent;
    if (Cell* last = m_openRow->Last())
        if (last->aLines.Count() > 0)
            last->aLines.GetObject(last->aLines.Count() - 1)->nLastToken = n;
    rowLine->aFont = m_curFont;
    m_openRow = nullptr;
    m_curX = m_curLeftIndent + m_leftMargin;
}

long HelpLayoutRun::Run()
{
    for (uint32_t n = 0; n < m_tokens.Count(); ++n) {
        if (m_printing && m_doc.pOwner && m_doc.pOwner->bPrintCancelled)
            return 0;
        HelpToken& t = *m_tokens.GetObject(n);
        if (t.IsTextual()) {
            if (!Word(n))
                return 0;
            continue;
        }
        switch (t.cKind) {
        case COLOR:
            m_curFont.SetColor(Color(uint8_t(std::min<uint32_t>(t.nValue1, 255)),
                                     uint8_t(std::min<uint32_t>(t.nValue2, 255)),
                                     uint8_t(std::min<uint32_t>(t.nValue3, 255))));
            m_fontDirty = true;
            break;
        case ITALIC_ON:
        case ITALIC_OFF:
            m_curFont.SetItalic(t.cKind == ITALIC_ON ? ITALIC_NORMAL : ITALIC_NONE);
            m_fontDirty = true;
            break;
        case BOLD_ON: m_curFont.SetWeight(WEIGHT_BOLD), m_fontDirty = true; break;
        case BOLD_OFF:
            m_curFont.SetWeight(WEIGHT_NORMAL);
            if (m_style && m_style->eWeight != WEIGHT_DONTKNOW)
                m_curFont.SetWeight(m_style->eWeight);
            m_fontDirty = true;
            break;
        case UNDERLINE_ON:
        case UNDERLINE_OFF:
            m_curFont.SetUnderline(t.cKind == UNDERLINE_ON ? UNDERLINE_SINGLE : UNDERLINE_NONE);
            m_fontDirty = true;
            break;
        case STRIKE_ON:
        case STRIKE_OFF:
            m_curFont.SetStrikeout(t.cKind == STRIKE_ON ? STRIKEOUT_SINGLE : STRIKEOUT_NONE);
            m_fontDirty = true;
            break;
        case LINK_COLOR: m_linkColor = Color(t.nValue1 & 0xFFFFFF); break;
        case ALIGN_LEFT:
        case ALIGN_RIGHT:
        case ALIGN_CENTER:
            if (!(m_flags & HelpDoc::FLAG_NO_ALIGN))
                m_align = t.cKind;
            break;
        case LINE_END:
            ParagraphEnd(n);
            if (TooHigh())
                return 0;
            break;
        case TITLE_END:
            // The title region is a block of its own: when it is laid out
            // together with the text (popups, paper), what follows starts a
            // new line even though the region's own line ends were dropped.
            if (lcl_HasVisTextInCurPara(m_tokens, n)) {
                ParagraphEnd(n);
                if (TooHigh())
                    return 0;
            }
            break;
        case LIST_ITEM:
            if (m_style && t.nWidth == 0) {
                const String& name = m_style->aName;
                const auto level = [&name] {
                    return name.size() > 7 ? uint32_t(std::max(name[7] - '0', 0)) : 0u;
                };
                if (name.compare(0, 7, "HTML_UL") == 0) {
                    t.nValue1 = level();
                    t.nValue2 = 0;
                } else if (name.compare(0, 7, "HTML_OL") == 0) {
                    t.nValue1 = level();
                }
                t.nWidth = 1;
            }
            break;
        case STYLE_START:
            m_style = m_doc.HTMLStyleStart(t.aText, m_curFont);
            StyleEffects(n);
            break;
        case STYLE_END:
            m_style = m_doc.HTMLStyleEnd(m_curFont, &t, n, &m_tokens);
            m_curLeftIndent = m_spaceAfter = m_curRightIndent = 0;
            m_rightLimit = m_openRow ? m_openRow->Last()->nWidth - HelpDoc::CELL_PADDING
                                     : m_outWidth - m_rightMargin;
            StyleEffects(n);
            break;
        case TABLE_START:
            m_template.Reset();
            m_template.bRelWidths = 0;
            m_template.InsertCell(Cell(0));
            break;
        case ROW_START: RowStart(n); break;
        case ROW_END: RowEnd(n); break;
        case CELL_END: CellEnd(n); break;
        case COLUMN_ABS:
        case COLUMN_REL: ColumnWidth(t); break;
        case TABLE_GRID: m_template.Last()->nBorders |= Cell::BORDER_ALL; break;
        case RULE:
            m_lineMax = m_dev.PixelToLogic(Size(0, 5)).height;
            t.nWidth = m_rightLimit;
            break;
        case HIT_START:
            m_curFont.SetTransparent(false);
            m_hitSavedColor = m_curFont.GetColor();
            m_curFont.SetColor(COL_WHITE);
            m_fontDirty = true;
            break;
        case HIT_END:
            m_curFont.SetTransparent(true);
            m_curFont.SetColor(m_hitSavedColor);
            m_fontDirty = true;
            break;
        default:
            if (isGraphicKind(t.cKind) && !GraphicToken(n, t))
                return 0;
            break;
        }
    }
    // The end of the list: the current line, unless it is empty.
    const uint32_t count = uint32_t(m_tokens.Count());
    const bool empty = count == 0 || m_line->nFirstToken > count - 1;
    const long offset = CloseLine(count == 0 ? 0 : count - 1, count);
    long total = m_curY;
    if (empty) {
        total -= m_line->nHeight;
        m_line.reset();
        return total;
    }
    m_lines.Append(std::move(m_line));
    HelpDoc::CorrectHyperPositions(m_doc.aHyperList, offset, total);
    return total;
}

// ------------------------------------------------------------- HelpDoc

HelpTokenList* HelpDoc::TokensFor(const OutputDevice* dev) const
{
    if (dev && dev->GetOutDevType() == OUTDEV_PRINTER && pPrintTokenList)
        return pPrintTokenList.get();
    return pTokenList.get();
}

Font HelpDoc::StartFont(const StyleRecord** style)
{
    Font f(Application::GetStandardFont(1).GetName(), Size(0, 200));
    f.SetAlign(ALIGN_BOTTOM);
    f.SetFillColor(NAVY);
    f.SetTransparent(true);
    const StyleRecord* s = HTMLStyleEnd(f, nullptr, 0, nullptr);
    if (style)
        *style = s;
    return f;
}

long HelpDoc::CreateLines(OutputDevice* dev, LineList* lines, long maxHeight, long scrollBarWidth,
                          uint16_t flags)
{
    HelpTokenList* tokens = TokensFor(dev);
    if (!dev || !lines || !tokens)
        return 0;
    // Invariant 5: the pieces of an earlier layout are one word again.
    uint32_t unused = 0;
    tokens->JoinSplitPieces(tokens == pTokenList.get() ? nFirstVisToken : unused);
    HelpLayoutRun run(*this, *dev, *lines, maxHeight, scrollBarWidth, flags);
    return run.Run();
}

void HelpDoc::Format(OutputDevice* dev, long scrollBarWidth, bool tryWithout, uint16_t flags)
{
    if (!dev || !pTokenList || (pDocInfo && !pDocInfo->HasFlag(HelpDocInfo::FLAG_FORMATTING)))
        return;
    pLineList->Reset();
    aHyperList.Reset();
    const long visible = dev->GetOutputSize().height;
    long total = 0;
    if (dev->GetOutDevType() == OUTDEV_PRINTER) {
        total = CreateLines(dev, pLineList.get(), 0, scrollBarWidth, flags);
    } else {
        if (scrollBarWidth != 0 && tryWithout)
            total = CreateLines(dev, pLineList.get(), visible, 0, flags);
        if (total == 0) {
            pLineList->Reset();
            aHyperList.Reset();
            total = CreateLines(dev, pLineList.get(), 0, scrollBarWidth, flags);
        }
    }
    if (total <= visible) {
        nScrollY = 0;
        nFirstVisToken = 0;
    } else {
        nScrollY = std::max(pLineList->FindPosY(long(nFirstVisToken)), 0L);
    }
    bFormatted = true;
}

void HelpDoc::CorrectHyperPositions(HyperList& list, long dx, long bottom)
{
    for (size_t i = list.nCorrected; i < list.Count(); ++i) {
        HelpLink* l = list.GetObject(i);
        if (!(l->nFlags & HelpLink::FLAG_X_FINAL))
            l->nX += dx;
        if (l->nFlags & HelpLink::FLAG_IMAGE_MAP_SPOT)
            l->nY += bottom; // kept relative to the bottom until now
        else
            l->nY = bottom - l->aSize.height;
    }
    list.nCorrected = uint32_t(list.Count());
}

Size HelpDoc::CalcTextSize(uint8_t* relTable) const
{
    long width = 0, height = 0;
    for (size_t i = 0; i < pLineList->Count(); ++i) {
        const TextLine& l = *pLineList->GetObject(i);
        long extent = l.nX + l.nWidth;
        if (l.pRow) {
            extent = l.pRow->GetWidth();
            if (relTable && l.pRow->bRelWidths) {
                *relTable = 1;
                extent = 0;
            }
        }
        width = std::max(width, extent);
        height += l.nHeight;
    }
    return Size(width + 1, height);
}

long HelpDoc::CalcMinTableWidth() const
{
    long result = 0;
    for (size_t i = 0; i < pLineList->Count(); ++i) {
        const TextLine& l = *pLineList->GetObject(i);
        if (!l.pRow || !l.pRow->Last())
            continue;
        const Cell& last = *l.pRow->Last();
        long widest = 0;
        for (size_t k = 0; k < last.aLines.Count(); ++k) {
            const TextLine& cl = *last.aLines.GetObject(k);
            widest = std::max(widest, cl.nX + cl.nWidth);
        }
        result = std::max(result, l.pRow->GetWidth() - last.nWidth + widest);
    }
    return result;
}

// ------------------------------------------------------------- styles

const StyleRecord* HelpDoc::HTMLStyleStart(const String& name, Font& font)
{
    const StyleRecord* s = pDocInfo ? pDocInfo->FindHTMLStyle(name) : nullptr;
    if (!s)
        return nullptr;
    if (!s->aFontName.empty())
        font.SetName(s->aFontName);
    if (s->eWeight != WEIGHT_DONTKNOW)
        font.SetWeight(s->eWeight);
    if (s->nHeight != -1)
        font.SetSize(Size(0, s->nHeight));
    return s;
}

namespace {

// The index of the style a style start names in the document's table, or
// STANDARD_STYLE.
uint32_t styleIndex(HelpDocInfo* info, const String& name)
{
    if (!info || !info->FindHTMLStyle(name))
        return HelpDoc::STANDARD_STYLE;
    const auto& styles = *info->pStyles;
    for (size_t i = 0; i < styles.size() && i < HelpDoc::STANDARD_STYLE; ++i)
        if (styles[i].aName == name)
            return uint32_t(i);
    return HelpDoc::STANDARD_STYLE;
}

} // namespace

void HelpDoc::ResolveStyles(HelpTokenList& list)
{
    // One pass with a stack of open styles: after an end has closed its own
    // start, the start on top is the style in force again.
    std::vector<uint32_t> open;
    for (size_t i = 0; i < list.Count(); ++i) {
        HelpToken& t = *list.GetObject(i);
        if (!t.bControl)
            continue;
        if (t.cKind == STYLE_START) {
            open.push_back(uint32_t(i));
        } else if (t.cKind == STYLE_END) {
            if (!open.empty())
                open.pop_back();
            t.nValue1 = 1;
            t.nValue2 = open.empty() ? STANDARD_STYLE
                                     : styleIndex(pDocInfo, list.GetObject(open.back())->aText);
        }
    }
    list.bStylesResolved = true;
}

const StyleRecord* HelpDoc::HTMLStyleEnd(Font& font, HelpToken* token, uint32_t pos,
                                         HelpTokenList* list)
{
    if (list && !list->bStylesResolved)
        ResolveStyles(*list);
    uint32_t index = STANDARD_STYLE;
    if (token && token->nValue1 == 1) {
        index = token->nValue2;
    } else if (token && list) {
        // Not resolved (a token added after the pass): walk back.
        int depth = 1;
        for (uint32_t i = pos; i-- > 0;) {
            const HelpToken& t = *list->GetObject(i);
            if (!t.bControl)
                continue;
            if (t.cKind == STYLE_END) {
                ++depth;
            } else if (t.cKind == STYLE_START) {
                if (depth == 0) {
                    index = styleIndex(pDocInfo, t.aText);
                    break;
                }
                --depth;
            }
        }
        token->nValue1 = 1;
        token->nValue2 = index;
    }
    if (index != STANDARD_STYLE && pDocInfo && pDocInfo->pStyles &&
        index < pDocInfo->pStyles->size())
        return &(*pDocInfo->pStyles)[index];
    return HTMLStyleStart(String("HTML_STDSTYLE"), font);
}

void HelpDoc::SearchPrevStyle(Font& font, uint32_t from, uint32_t to)
{
    HelpTokenList* list = pTokenList.get();
    if (!list)
        return;
    for (uint32_t i = from; i <= to && i < list->Count(); ++i) {
        HelpToken& t = *list->GetObject(i);
        if (!t.bControl)
            continue;
        switch (t.cKind) {
        case COLOR:
            font.SetColor(Color(uint8_t(std::min<uint32_t>(t.nValue1, 255)),
                                uint8_t(std::min<uint32_t>(t.nValue2, 255)),
                                uint8_t(std::min<uint32_t>(t.nValue3, 255))));
            break;
        case ITALIC_ON: font.SetItalic(ITALIC_NORMAL); break;
        case ITALIC_OFF: font.SetItalic(ITALIC_NONE); break;
        case BOLD_ON: font.SetWeight(WEIGHT_BOLD); break;
        case BOLD_OFF: font.SetWeight(WEIGHT_NORMAL); break;
        case UNDERLINE_ON: font.SetUnderline(UNDERLINE_SINGLE); break;
        case UNDERLINE_OFF: font.SetUnderline(UNDERLINE_NONE); break;
        case STRIKE_ON: font.SetStrikeout(STRIKEOUT_SINGLE); break;
        case STRIKE_OFF: font.SetStrikeout(STRIKEOUT_NONE); break;
        case STYLE_START: HTMLStyleStart(t.aText, font); break;
        case STYLE_END: HTMLStyleEnd(font, &t, i, list); break;
        default: break;
        }
    }
}

uint32_t HelpDoc::SeekAnchor(const String& name, bool byText) const
{
    const HelpTokenList* list = pTokenList.get();
    if (!list)
        return 0;
    String run;
    bool inRun = false;
    uint32_t runStart = 0;
    for (uint32_t i = 0; i < list->Count(); ++i) {
        const HelpToken& t = *list->GetObject(i);
        if (!byText) {
            if (t.bControl && t.cKind == ANCHOR && t.aText.EqualsIgnoreCase(name))
                return i;
            continue;
        }
        if (t.bControl && t.cKind == EXTRA_KEYWORD && t.aText == name)
            return i;
        if (t.bControl && t.cKind == STYLE_START) {
            inRun = true;
            runStart = i;
            run.clear();
        } else if (t.bControl && t.cKind == STYLE_END) {
            if (inRun && run == name)
                return runStart;
            inRun = false;
        } else if (inRun && t.IsTextual()) {
            run += t.GetVisText();
        }
    }
    return 0;
}

// ------------------------------------------------------------- lifetime

HelpDoc::HelpDoc(HelpDocInfo* info) : pDocInfo(info), pLineList(std::make_unique<LineList>()) {}

HelpDoc::~HelpDoc()
{
    aHyperList.Reset();
}

void HelpDoc::SetTokenList(std::unique_ptr<HelpTokenList> list)
{
    pLineList->Reset();
    aHyperList.Reset();
    pTokenList = std::move(list);
    bFormatted = false;
    nScrollY = 0;
    nFirstVisToken = 0;
    pSelection.reset();
}

void HelpDoc::ChangeSelection(std::unique_ptr<HelpSelection> selection)
{
    pSelection = std::move(selection);
}

XHelpLink::~XHelpLink() = default;

} // namespace qk
