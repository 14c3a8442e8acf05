// HelpDoc: one help topic laid out for one output device (a topic view, a
// popup or a printer): its tokens broken into lines with the hot areas of
// its links, painted with page headers on paper, and exported as plain text
// and RTF.
//
// Lengths are logical units of the device: twips at 100 %, the zoom being
// the device's map-mode scale, so every constant here scales with it.
// Measured token sizes are kept in the tokens and reused by later layouts
// of the same list until the zoom changes (HelpTokenList::ResetTokenSizes).
#pragma once

#include "help/parser/HelpGraphic.h"
#include "help/parser/HelpTokenList.h"
#include "help/parser/LineList.h"
#include "platform/graphics/Size.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"
#include "platform/ui/Font.h"

#include <cstdint>
#include <memory>

namespace qk {

class HelpDocInfo;
class HelpSelection;
class HelpViewOwner;
class OutputDevice;
class Printer;
struct StyleRecord;

class QK_EXPORT HelpDoc {
public:
    // Layout constants (twips at 100 %).
    static constexpr long SCREEN_LEFT_MARGIN = 160, SCREEN_RIGHT_MARGIN = 160;
    static constexpr long SCREEN_TOP_SPACER = 120;
    static constexpr long PRINT_LEFT_MARGIN = 1500, PRINT_RIGHT_MARGIN = 200;
    static constexpr long PRINT_TOP = 1500;     // top spacer and page body start
    static constexpr long PRINT_BOTTOM = 500;   // page bottom = page height - this
    static constexpr long PAGE_ESTIMATE = 2000; // page count = height / (page - this) + 1
    static constexpr long CELL_PADDING = 50;    // around a cell's lines
    static constexpr long MIN_COLUMN = 150;
    // CreateLines flag: paragraph alignment is ignored.
    static constexpr uint16_t FLAG_NO_ALIGN = 1;
    // Index of a style end's enclosing style when it is the standard one.
    static constexpr uint32_t STANDARD_STYLE = 65535;

    explicit HelpDoc(HelpDocInfo* info);
    ~HelpDoc();
    HelpDoc(const HelpDoc&) = delete;
    HelpDoc& operator=(const HelpDoc&) = delete;

    // Takes a new token list: the old lines, tokens and selection go.
    void SetTokenList(std::unique_ptr<HelpTokenList> list);
    void ChangeSelection(std::unique_ptr<HelpSelection> selection);

    // ---- layout (HelpDocLayout.cpp)
    // Lays the topic out for `dev` (nothing without tokens, or when the
    // document has formatting switched off). On a window with a scroll-bar
    // width and `tryWithout`, the full width is tried first and kept when
    // the text fits the visible height.
    void Format(OutputDevice* dev, long scrollBarWidth, bool tryWithout, uint16_t flags);
    // Appends the lines of the whole topic to `lines`; the total height, or
    // 0 when `maxHeight` (not 0) is passed or printing was cancelled.
    long CreateLines(OutputDevice* dev, LineList* lines, long maxHeight, long scrollBarWidth,
                     uint16_t flags);
    // Width (1 + the widest line) and height of the laid-out text; with
    // `relTable`, rows of relative width count 0 and set *relTable to 1.
    [[nodiscard]] Size CalcTextSize(uint8_t* relTable) const;
    // The narrowest a table row may get: its width with the last cell cut
    // to its widest line.
    [[nodiscard]] long CalcMinTableWidth() const;
    // Index of the anchor `name` ('Z', any case), or with `byText` of the
    // style run whose text is `name` or the extra keyword 'a'; 0 = none.
    [[nodiscard]] uint32_t SeekAnchor(const String& name, bool byText) const;
    // Applies the font tokens `from`..`to` to `font`.
    void SearchPrevStyle(Font& font, uint32_t from, uint32_t to);
    // The style `name` applied to `font` (its record), or null.
    const StyleRecord* HTMLStyleStart(const String& name, Font& font);
    // The style in force after the style end `token` at `pos` of `list`.
    const StyleRecord* HTMLStyleEnd(Font& font, HelpToken* token, uint32_t pos,
                                    HelpTokenList* list);
    // Gives the hot areas made since the last call their final place on a
    // line whose bottom is `bottom`, shifted by `dx` (alignment, cell edge).
    static void CorrectHyperPositions(HyperList& list, long dx, long bottom);

    // ---- painting (HelpDocPaint.cpp)
    // Paints the lines between nTop and nBottom of the visible area (both 0:
    // the whole visible height).
    void Show(OutputDevice* dev, long top, long bottom);
    // Paints `lines`; on a printer every line, page by page with headers.
    void ShowDoc(OutputDevice* dev, LineList* lines, long top, long bottom);
    // The text of the consecutive text tokens from `pos` to `last`; `pos`
    // ends on the last token used.
    static void CollectText(uint32_t& pos, const HelpTokenList* list, uint32_t last, String& text);
    // Starts page `page` of `pageCount` with its header; answers the
    // header's height.
    long PrintHeader(Printer* printer, uint16_t pageCount, uint16_t page);
    // Number of pages of a print whose lines total `height` on a page of
    // `pageHeight`.
    [[nodiscard]] static uint16_t EstimatePageCount(long height, long pageHeight, size_t lines);

    // ---- export (HelpDocExport.cpp)
    // The selection (or the whole topic) as plain text and RTF on the
    // clipboard (RTF as format 10).
    void CopyToClipboard();
    void CreateClipboardStrings(String& text, String& rtf, bool forClipboard);
    void InitRTFString(String& rtf, Font font, uint32_t from, uint32_t to);
    // Text for RTF: '\', '{' and '}' escaped, non-ASCII as \uN? escapes.
    [[nodiscard]] static String EscapeRTF(const String& text);

    HelpViewOwner* pOwner = nullptr; // may be null
    HelpDocInfo* pDocInfo;           // may be null (no styles then)
    String aTitle;                   // the topic title, in the page header
    std::unique_ptr<HelpTokenList> pTokenList;
    std::unique_ptr<LineList> pLineList;
    HyperList aHyperList; // the hot areas of the last layout
    bool bFormatted = false;
    uint32_t nFirstVisToken = 0; // first token at the top of the view
    long nScrollY = 0;           // top of the visible area in the text
    std::unique_ptr<HelpSelection> pSelection;
    std::unique_ptr<HelpTokenList> pPrintTokenList; // the list a print lays out

private:
    friend class HelpLayoutRun;
    // The list a layout or painting on `dev` works on.
    [[nodiscard]] HelpTokenList* TokensFor(const OutputDevice* dev) const;
    // The font every layout and painting starts with.
    Font StartFont(const StyleRecord** style);
    void ResolveStyles(HelpTokenList& list);
};

} // namespace qk
