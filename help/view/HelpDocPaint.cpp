// HelpDoc painting: the laid-out lines of a topic on a window (the lines
// the visible area needs) or on a printer (all of them, page by page, each
// page with its header).
//
// All text is drawn bottom-aligned at its line's bottom. x advances by the
// sizes the layout measured, so drawn words and links sit exactly on their
// hot areas. Pictures float where the layout put them (HelpToken::nPosX).
#include "help/view/HelpDoc.h"

#include "help/HelpDocInfo.h"
#include "help/HelpResId.h"
#include "help/StyleRecord.h"
#include "help/parser/TableRow.h"
#include "help/view/HelpViewOwner.h"
#include "platform/ui/Application.h"
#include "platform/ui/OutputDevice.h"
#include "platform/ui/Printer.h"

#include <algorithm>

namespace qk {

using namespace HelpTokenKind;

namespace {

// Fill color behind text between HIT_START and HIT_END; that text is drawn white on it.
constexpr Color NAVY(0, 0, 128);
constexpr const char* SYMBOL_FONT = "Kwirlsym";
constexpr long BULLET_GAP = 200; // a bullet ends this far before the text

// The painting state carried from line to line.
struct Painter {
    Painter(OutputDevice& d, const HelpTokenList& t, HelpDoc& o) : dev(d), tokens(t), doc(o) {}
    OutputDevice& dev;
    const HelpTokenList& tokens;
    HelpDoc& doc;
    // The font the next text run is drawn with. Control tokens change it, and it reaches the
    // device only through setFont.
    Font font;
    const StyleRecord* style = nullptr;
    // Raised whenever font differs from what the device holds, so setFont knows it must push it.
    bool fontChanged = true;
    Color linkColor{0, 0, 255};
    Color hitSavedColor;
    // Set when the device has 4 or fewer colors; links then get bold upright text in linkFont.
    bool mono = false;
    bool printing = false;
    long leftMargin = HelpDoc::SCREEN_LEFT_MARGIN;
    long rightMargin = HelpDoc::SCREEN_RIGHT_MARGIN;
};

// Builds a link's font from the current one: the link color only while the font is transparent
// (outside a HIT_START highlight), no strikeout, bold upright on mono devices, and an underline
// for every kind except popups.
Font linkFont(const Painter& p, char kind)
{
    Font f = p.font;
    if (f.IsTransparent())
        f.SetColor(p.linkColor);
    f.SetStrikeout(STRIKEOUT_NONE);
    if (p.mono) {
        f.SetWeight(WEIGHT_BOLD);
        f.SetItalic(ITALIC_NORMAL);
    }
    f.SetUnderline(kind == LINK_POPUP ? UNDERLINE_NONE : UNDERLINE_SINGLE);
    return f;
}

// Sets the device font only after a control token changed it, so consecutive text runs don't set
// the same font again.
void setFont(Painter& p)
{
    if (p.fontChanged) {
        p.dev.SetFont(p.font);
        p.fontChanged = false;
    }
}

// Paints the tokens first..last of one line whose bottom is y, from x;
// `cellLeft` is the cell's left edge, or -1 outside a table.
void paintTokens(Painter& p, uint32_t first, uint32_t last, long x, long y, long lineHeight,
                 long cellLeft, long cellRight)
{
    // last may lie past the list's end; the Count check keeps i inside it.
    for (uint32_t i = first; i <= last && i < p.tokens.Count(); ++i) {
        HelpToken& t = *p.tokens.GetObject(i);
        if (!t.bControl) {
            setFont(p);
            uint32_t end = i;
            String run;
            // end moves to the last plain token before the next control token or last, so adjacent
            // words go out in one DrawText call. Their measured widths are summed so x stays on
            // the layout's positions.
            HelpDoc::CollectText(end, &p.tokens, last, run);
            long width = 0;
            for (uint32_t k = i; k <= end; ++k)
                width += p.tokens.GetObject(k)->nWidth;
            p.dev.DrawText(Point(x, y), run);
            x += width;
            i = end;
            continue;
        }
        switch (t.cKind) {
        case COLOR:
            // Each component is clamped to 255 before narrowing; for example, 300 becomes 255
            // instead of wrapping to 44.
            p.font.SetColor(Color(uint8_t(std::min<uint32_t>(t.nValue1, 255)),
                                  uint8_t(std::min<uint32_t>(t.nValue2, 255)),
                                  uint8_t(std::min<uint32_t>(t.nValue3, 255))));
            p.fontChanged = true;
            break;
        case ITALIC_ON:
        case ITALIC_OFF:
            p.font.SetItalic(t.cKind == ITALIC_ON ? ITALIC_NORMAL : ITALIC_NONE);
            p.fontChanged = true;
            break;
        case BOLD_ON:
            p.font.SetWeight(WEIGHT_BOLD);
            p.fontChanged = true;
            break;
        case BOLD_OFF:
            p.font.SetWeight(WEIGHT_NORMAL);
            // Bold off returns to the active style's weight when it sets one, so text inside a
            // bold style stays bold.
            if (p.style && p.style->eWeight != WEIGHT_DONTKNOW)
                p.font.SetWeight(p.style->eWeight);
            p.fontChanged = true;
            break;
        case UNDERLINE_ON:
        case UNDERLINE_OFF:
            p.font.SetUnderline(t.cKind == UNDERLINE_ON ? UNDERLINE_SINGLE : UNDERLINE_NONE);
            p.fontChanged = true;
            break;
        case STRIKE_ON:
        case STRIKE_OFF:
            p.font.SetStrikeout(t.cKind == STRIKE_ON ? STRIKEOUT_SINGLE : STRIKEOUT_NONE);
            p.fontChanged = true;
            break;
        case STYLE_START:
            p.style = p.doc.HTMLStyleStart(t.aText, p.font);
            p.fontChanged = true;
            break;
        case STYLE_END:
            p.style = p.doc.HTMLStyleEnd(p.font, &t, i, const_cast<HelpTokenList*>(&p.tokens));
            p.fontChanged = true;
            break;
        // Only the low 24 bits of nValue1 are taken as the color.
        case LINK_COLOR: p.linkColor = Color(t.nValue1 & 0xFFFFFF); break;
        case HIT_START:
            p.font.SetTransparent(false);
            p.font.SetFillColor(NAVY);
            // The text color is kept so HIT_END can restore it after the white highlighted text.
            p.hitSavedColor = p.font.GetColor();
            p.font.SetColor(COL_WHITE);
            p.fontChanged = true;
            break;
        case HIT_END:
            p.font.SetTransparent(true);
            p.font.SetColor(p.hitSavedColor);
            p.fontChanged = true;
            break;
        case LIST_ITEM: {
            // Nothing is drawn outside a style or when nValue1 is 0.
            if (!p.style || t.nValue1 == 0)
                break;
            Font bullet = p.font;
            String text;
            // A nonzero nValue2 gives a number, e.g. 3 draws "3."; otherwise a symbol-font glyph
            // is picked by nValue1 being 1, 2 or anything else. The marker's right end sits
            // BULLET_GAP left of x, so the text start keeps its laid-out place.
            if (t.nValue2 != 0) {
                text = String(std::to_string(t.nValue2) + ".");
            } else {
                bullet.SetName(String(SYMBOL_FONT));
                text = String(t.nValue1 == 1 ? "\x2B" : t.nValue1 == 2 ? "\x22" : "\x2D");
            }
            p.dev.SetFont(bullet);
            p.dev.DrawText(Point(x - BULLET_GAP - p.dev.GetTextWidth(text), y), text);
            // The bullet font replaced p.font on the device, so p.font is put back at once.
            p.fontChanged = true;
            setFont(p);
            break;
        }
        case LINK_POPUP:
        case LINK:
        case LINK_ANCHOR:
        case LINK_EXECUTE_URL:
        case LINK_EXECUTE_SCRIPT:
            // The link font goes straight to the device, and fontChanged makes the next plain run
            // restore the normal font.
            p.dev.SetFont(linkFont(p, t.cKind));
            p.dev.DrawText(Point(x, y), t.GetVisText());
            x += t.nWidth;
            p.fontChanged = true;
            break;
        case RULE:
            // The rule runs across the middle of the line, starting at the left margin.
            p.dev.DrawLine(Point(p.leftMargin, y - lineHeight / 2),
                           Point(t.nWidth, y - lineHeight / 2));
            break;
        default:
            if ((HelpToken::IsImageKind(t.cKind) || t.cKind == ANNOTATION) && t.pGraphic) {
                long gx = x;
                // Floating images and annotations ignore x and sit at nPosX from the cell's left
                // edge, or from 0 outside a table; other pictures sit at the current x. The top is
                // y - nHeight so the picture's bottom meets the line's bottom.
                const bool floating = t.cKind >= IMAGE_LEFT && t.cKind <= IMAGE_RIGHT_MAP;
                if (floating || t.cKind == ANNOTATION)
                    gx = (cellLeft >= 0 ? cellLeft : 0) + t.nPosX;
                (void)cellRight;
                p.dev.DrawImage(Point(gx, y - t.nHeight), Size(t.nWidth, t.nHeight),
                                t.pGraphic->aGraphic.GetImage());
                // Text goes on after the picture, as the layout placed it.
                x = gx + t.nWidth;
            }
            break;
        }
    }
}

} // namespace

// Concatenates the text of plain tokens from pos up to the first control token or last, and leaves
// pos on the last token taken. For example, with pos 3, tokens 3 and 4 plain and token 5 a control
// token, text holds tokens 3 and 4 and pos becomes 4. If the token at pos is itself a control
// token, text stays empty and pos is unchanged.
void HelpDoc::CollectText(uint32_t& pos, const HelpTokenList* list, uint32_t last, String& text)
{
    text.clear();
    if (!list)
        return;
    uint32_t i = pos;
    for (; i <= last && i < list->Count(); ++i) {
        const HelpToken& t = *list->GetObject(i);
        if (t.bControl)
            break;
        text += t.aText;
    }
    pos = i > pos ? i - 1 : pos;
}

// Divides the total height by the page body and adds one, kept within 1..65535. For example, a
// body of 8000 and a height of 25000 give 25000 / 8000 + 1 = 4.
uint16_t HelpDoc::EstimatePageCount(long height, long pageHeight, size_t lines)
{
    const long body = pageHeight - PAGE_ESTIMATE;
    if (body <= 0) // every line then begins a page of its own
        return uint16_t(std::clamp<size_t>(lines, 1, 0xFFFF));
    return uint16_t(std::clamp(height / body + 1, 1L, 0xFFFFL));
}

void HelpDoc::Show(OutputDevice* dev, long top, long bottom)
{
    if (!dev || !pTokenList)
        return;
    // 0 for both means the whole output height.
    if (top == 0 && bottom == 0)
        bottom = dev->GetOutputSize().height;
    ShowDoc(dev, pLineList.get(), top, bottom);
}

// Opens a new printer page and draws its frame and header. The document and topic labels are
// followed by their values in a column just past the wider label. A page label appears only when
// the count isn't 1, and a rule goes under them all. The caller's font is saved and restored.
long HelpDoc::PrintHeader(Printer* printer, uint16_t pageCount, uint16_t page)
{
    printer->StartPage();
    const Font saved = printer->GetFont();
    Font f = Application::GetStandardFont(2);
    f.SetAlign(ALIGN_BASELINE);
    f.SetSize(Size(0, 240));
    printer->SetFont(f);
    printer->SetLineColor(COL_BLACK);
    printer->SetLineWidth(0);
    printer->SetFillColor();
    const Size pageSize = printer->GetOutputSize();
    printer->DrawRect(
        Rectangle(Point(1100, 100), Size(pageSize.width - 1200, pageSize.height - 200)));
    const long h = printer->GetTextHeight();
    const String docLabel = HelpResString(RID_HEADER_DOCUMENT, "Help file:");
    const String topicLabel = HelpResString(RID_HEADER_TOPIC, "Topic:");
    const long col =
        std::max(printer->GetTextWidth(docLabel), printer->GetTextWidth(topicLabel)) + 1700;
    printer->DrawText(Point(1500, h + 120), docLabel);
    if (pDocInfo)
        printer->DrawText(Point(col, h + 120), pDocInfo->aTitle);
    printer->DrawText(Point(1500, 2 * h + 140), topicLabel);
    printer->DrawText(Point(col, 2 * h + 140), aTitle);
    if (pageCount != 1) {
        const String label = HelpResString(RID_PAGE_LABEL, "Page ") + std::to_string(page) + "/" +
                             std::to_string(pageCount);
        printer->DrawText(Point(1500, 3 * h + 160), label);
    }
    printer->DrawLine(Point(1100, 3 * h + 260), Point(pageSize.width - 100, 3 * h + 260));
    printer->SetFont(saved);
    return 3 * h + 140;
}

// On screen, paints from one line before the line at top to two lines after the line at bottom,
// shifted up by nScrollY. On a printer, paints every line from the first, starting a new page with
// its header whenever y passes pageBottom.
void HelpDoc::ShowDoc(OutputDevice* dev, LineList* lines, long top, long bottom)
{
    HelpTokenList* tokens = TokensFor(dev);
    if (!dev || !lines || !tokens)
        return;
    const bool printing = dev->GetOutDevType() == OUTDEV_PRINTER;
    auto* printer = printing ? static_cast<Printer*>(dev) : nullptr;
    Painter p(*dev, *tokens, *this);
    p.font = StartFont(&p.style);
    p.mono = dev->GetColorCount() <= 4;
    p.printing = printing;
    dev->SetLineColor(COL_BLACK);
    dev->SetLineWidth(0);

    size_t firstLine = 0, endLine = lines->Count();
    long y = 0;
    long pageBottom = 0;
    uint16_t pageCount = 1, page = 1;
    if (printing) {
        p.leftMargin = PRINT_LEFT_MARGIN;
        p.rightMargin = PRINT_RIGHT_MARGIN;
        const long pageHeight = dev->GetOutputSize().height;
        pageBottom = pageHeight - PRINT_BOTTOM;
        pageCount = EstimatePageCount(lines->GetHeight(), pageHeight, lines->Count());
        PrintHeader(printer, pageCount, page);
    } else {
        // Negative scroll offsets are treated as 0.
        nScrollY = std::max(nScrollY, 0L);
        long lineTop = 0;
        const uint32_t at = lines->FindLine(top + nScrollY, lineTop);
        if (at == LineList::NONE)
            return;
        // Starts one line early so that a line partly above top is painted too.
        firstLine = at > 0 ? at - 1 : 0;
        y = lines->GetStartPosY(long(firstLine)) - nScrollY;
        long endTop = 0;
        const uint32_t last = lines->FindLine(nScrollY + bottom, endTop);
        endLine =
            last == LineList::NONE ? lines->Count() : std::min<size_t>(last + 2, lines->Count());
        // Control tokens before firstLine are not replayed. The font stored with the line and the
        // last LINK_COLOR before it stand in for the state those tokens would have set; -1 means
        // no LINK_COLOR was found.
        if (firstLine > 0) {
            const TextLine& l = *lines->GetObject(firstLine);
            p.font = l.aFont;
            const int16_t color = tokens->SearchPrevValue(l.nFirstToken, LINK_COLOR);
            if (color != -1)
                p.linkColor = Color(uint32_t(uint16_t(color)));
        }
    }
    // The font is set once here, so fontChanged is cleared to match.
    p.dev.SetFont(p.font);
    p.fontChanged = false;

    for (size_t li = firstLine; li < endLine; ++li) {
        // Checked before each line, so a cancel stops printing between lines.
        if (printing && pOwner && pOwner->bPrintCancelled)
            break;
        const TextLine& line = *lines->GetObject(li);
        if (line.pRow) {
            // A row that doesn't fit moves to a new page unless it already starts at the page top,
            // where moving it would not help.
            if (printing && y + line.nHeight > pageBottom && y > PRINT_TOP) {
                printer->EndPage();
                PrintHeader(printer, pageCount, ++page);
                y = PRINT_TOP;
            }
            const long rowTop = y;
            const long rowBottom = rowTop + line.pRow->GetHeight() + 2 * CELL_PADDING;
            bool firstCellLine = true;
            for (size_t c = 0; c < line.pRow->Count(); ++c) {
                const Cell& cell = *line.pRow->GetObject(c);
                const long left = cell.nRight - cell.nWidth, right = cell.nRight;
                if (cell.nBorders & Cell::BORDER_TOP)
                    dev->DrawLine(Point(left, rowTop), Point(right, rowTop));
                if (cell.nBorders & Cell::BORDER_LEFT)
                    dev->DrawLine(Point(left, rowTop), Point(left, rowBottom));
                if (cell.nBorders & Cell::BORDER_BOTTOM)
                    dev->DrawLine(Point(left, rowBottom), Point(right, rowBottom));
                if (cell.nBorders & Cell::BORDER_RIGHT)
                    dev->DrawLine(Point(right, rowTop), Point(right, rowBottom));
                // Text is bottom-aligned, so cy moves down by each line's height before that line
                // is painted.
                long cy = rowTop + CELL_PADDING;
                for (size_t k = 0; k < cell.aLines.Count(); ++k) {
                    const TextLine& cl = *cell.aLines.GetObject(k);
                    cy += cl.nHeight;
                    // The row's first cell line starts at the row's first token, so control tokens
                    // ahead of the first cell's text are applied as well.
                    const uint32_t from = firstCellLine ? line.nFirstToken : cl.nFirstToken;
                    firstCellLine = false;
                    paintTokens(p, from, cl.nLastToken, left + cl.nX, cy, cl.nHeight, left, right);
                }
            }
            // The next line starts below the row by the row line's height.
            y = rowTop + line.nHeight;
            continue;
        }
        // y becomes this line's bottom before painting, since text is drawn up from it.
        y += line.nHeight;
        if (printing && y > pageBottom) {
            printer->EndPage();
            PrintHeader(printer, pageCount, ++page);
            // After a break the line goes first on the new page, with its bottom at PRINT_TOP plus
            // its height.
            y = PRINT_TOP + line.nHeight;
        }
        paintTokens(p, line.nFirstToken, line.nLastToken, line.nX, y, line.nHeight, -1, -1);
    }
    // Records the first token of the line at the scroll offset, or 0 when no line is found there.
    if (!printing) {
        long lineTop = 0;
        const uint32_t at = lines->FindLine(nScrollY, lineTop);
        nFirstVisToken = at == LineList::NONE ? 0 : lines->GetObject(at)->nFirstToken;
    }
}

} // namespace qk
