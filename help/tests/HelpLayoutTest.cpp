// Topic layout, painting and export on a device with fixed metrics (every
// byte 10 units wide, every line 20 high, pixels as logical units), so that
// line lists, x offsets, table widths and hot areas can be asserted exactly;
// printing and RTF are read back by pdftotext and unrtf.
#include "help/parser/TableRow.h"
#include "help/tests/HelpTestUtil.h"
#include "help/view/HelpDoc.h"
#include "help/view/HelpSelection.h"
#include "help/view/XHelpLink.h"
#include "platform/ui/OutputDevice.h"
#include "platform/ui/Printer.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace qk {
namespace {

using namespace HelpTokenKind;

constexpr long CHAR_W = 10, LINE_H = 20;

// A window-type device with fixed metrics that records what is drawn.
class FixedDevice : public OutputDevice {
public:
    explicit FixedDevice(Size size, OutDevType type = OUTDEV_WINDOW)
        : OutputDevice(type, 96, 96), m_size(size)
    {
    }
    Size GetOutputSizePixel() const override { return m_size; }
    // Line breaks are found by the device's own search over these widths.
    long GetTextWidth(const String& text) const override
    {
        measured += text.size();
        return long(text.size()) * CHAR_W;
    }
    long GetTextHeight() const override { return LINE_H; }
    void DrawText(Point pos, const String& text) override
    {
        calls.push_back("text " + text + " @" + std::to_string(pos.x) + "," +
                        std::to_string(pos.y));
    }
    void DrawLine(Point a, Point b) override
    {
        calls.push_back("line " + std::to_string(a.x) + "," + std::to_string(a.y) + "-" +
                        std::to_string(b.x) + "," + std::to_string(b.y));
    }
    void DrawImage(Point pos, Size size, const QImage&) override
    {
        calls.push_back("image " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                        " @" + std::to_string(pos.x) + "," + std::to_string(pos.y));
    }
    std::vector<std::string> calls;
    mutable size_t measured = 0; // bytes of text measured
    void SetSize(Size size) { m_size = size; }

protected:
    QPaintDevice* GetPaintDevice() const override { return nullptr; }

private:
    Size m_size;
};

// Token list builder: "word" text, '#k' a control token of kind k.
struct Tokens {
    std::unique_ptr<HelpTokenList> list = std::make_unique<HelpTokenList>();
    Tokens& Text(const std::string& s)
    {
        list->Append(std::make_unique<HelpToken>(String(s)));
        return *this;
    }
    Tokens& Ctl(char kind, uint32_t value = 0)
    {
        list->Append(std::make_unique<HelpToken>(kind, value));
        return *this;
    }
    Tokens& Link(const std::string& s, uint32_t target)
    {
        list->Append(std::make_unique<HelpToken>(LINK, String(s), target));
        return *this;
    }
    Tokens& Image(char kind, int w, int h, uint32_t target = 0)
    {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(Qt::red);
        auto* t = list->Append(std::make_unique<HelpToken>(kind, Graphic(img), target));
        last = t;
        return *this;
    }
    HelpToken* last = nullptr;
};

// "first..last x=.. h=.." per line; row lines as "row[cell|cell]" with
// each cell's lines the same way.
std::string DumpLines(const LineList& lines)
{
    std::ostringstream out;
    for (size_t i = 0; i < lines.Count(); ++i) {
        const TextLine& l = *lines.GetObject(i);
        if (i)
            out << " ";
        out << l.nFirstToken << ".." << l.nLastToken << " x" << l.nX << " h" << l.nHeight;
        if (l.pRow) {
            out << " row[";
            for (size_t c = 0; c < l.pRow->Count(); ++c) {
                const Cell& cell = *l.pRow->GetObject(c);
                out << (c ? "|" : "") << cell.nRight - cell.nWidth << "+" << cell.nWidth << ":"
                    << DumpLines(cell.aLines);
            }
            out << "]";
        }
    }
    return out.str();
}

std::string DumpAreas(const HyperList& areas)
{
    std::ostringstream out;
    for (size_t i = 0; i < areas.Count(); ++i) {
        const HelpLink& a = *areas.GetObject(i);
        out << (i ? " " : "") << a.cKind << a.nTopicId << "@" << a.nX << "," << a.nY << "+"
            << a.aSize.width << "x" << a.aSize.height;
    }
    return out.str();
}

struct Laid {
    std::unique_ptr<HelpDoc> doc = std::make_unique<HelpDoc>(nullptr);
    FixedDevice dev{Size(600, 400)};
    Laid(Tokens& t)
    {
        doc->SetTokenList(std::move(t.list));
        doc->Format(&dev, 0, false, 0);
    }
    std::string Lines() const { return DumpLines(*doc->pLineList); }
    std::string Areas() const { return DumpAreas(doc->aHyperList); }
};

// Text runs from x 160 (left margin) to 440 (600 - right margin 160); the
// first line is the 120 high top spacer.
TEST(HelpLayout, BreaksWordsIntoLines)
{
    Tokens t;
    for (int i = 0; i < 8; ++i)
        t.Text("one ");
    t.Ctl(LINE_END).Text("end");
    Laid l(t);
    EXPECT_EQ(l.Lines(), "1..0 x0 h120 0..6 x160 h20 7..8 x160 h20 9..9 x160 h20");
    EXPECT_TRUE(l.doc->pLineList->GetObject(1)->bParaStart);
    EXPECT_FALSE(l.doc->pLineList->GetObject(2)->bParaStart);
    EXPECT_TRUE(l.doc->pLineList->GetObject(3)->bParaStart);
    EXPECT_EQ(l.doc->CalcTextSize(nullptr), Size(1 + 160 + 440, 180));

    // A word longer than the room is cut at the break the device finds.
    Tokens w;
    w.Text(std::string(40, 'x'));
    Laid lw(w);
    EXPECT_EQ(lw.Lines(), "1..0 x0 h120 0..0 x160 h20 1..1 x160 h20");
    EXPECT_EQ(lw.doc->pTokenList->GetObject(0)->aText.size(), 28u);
    EXPECT_EQ(lw.doc->pTokenList->GetObject(1)->aText.size(), 12u);
}

// A word far wider than the line: the work of measuring it grows with its
// length, not its square, and every line but the last is full, in the
// narrower pass that makes room for the scroll bar and after a resize.
TEST(HelpLayout, LongWordsBreakInLinearTimeIntoFullLines)
{
    const auto checkFull = [](const HelpDoc& doc, size_t length, size_t perLine) {
        const LineList& lines = *doc.pLineList;
        const HelpTokenList& tokens = *doc.pTokenList;
        ASSERT_EQ(tokens.Count(), (length + perLine - 1) / perLine);
        ASSERT_EQ(lines.Count(), tokens.Count() + 1); // and the top spacer
        for (size_t i = 1; i < lines.Count(); ++i) {
            const TextLine& l = *lines.GetObject(i);
            ASSERT_EQ(l.nFirstToken, i - 1);
            ASSERT_EQ(l.nLastToken, i - 1);
            const size_t expected = i + 1 < lines.Count() ? perLine : length - (i - 1) * perLine;
            ASSERT_EQ(tokens.GetObject(i - 1)->aText.size(), expected) << "line " << i;
        }
    };
    // Text room: 600 - 2 * 160 - scroll bar 20 = 260, 26 characters a line.
    size_t work[2] = {};
    const size_t lengths[2] = {10000, 100000};
    for (int k = 0; k < 2; ++k) {
        Tokens t;
        t.Text(std::string(lengths[k], 'w'));
        HelpDoc doc(nullptr);
        FixedDevice dev{Size(600, 400)};
        doc.SetTokenList(std::move(t.list));
        doc.Format(&dev, 20, true, 0); // too high without the scroll bar: two passes
        work[k] = dev.measured;
        checkFull(doc, lengths[k], 26);
        // Wider: the pieces become one word again and are cut afresh.
        dev.SetSize(Size(700, 400));
        doc.Format(&dev, 20, true, 0);
        checkFull(doc, lengths[k], 36);
    }
    RecordProperty("measured_bytes_10k", std::to_string(work[0]));
    RecordProperty("measured_bytes_100k", std::to_string(work[1]));
    EXPECT_LT(double(work[1]) / double(work[0]), 15.0) << work[0] << " " << work[1];

    // Characters of several bytes are never cut apart.
    Tokens u;
    std::string umlauts;
    for (int i = 0; i < 100; ++i)
        umlauts += "\xC3\xA4";
    u.Text(umlauts);
    Laid lu(u);
    for (size_t i = 0; i < lu.doc->pTokenList->Count(); ++i) {
        const String& piece = lu.doc->pTokenList->GetObject(i)->aText;
        EXPECT_EQ(piece.size() % 2, 0u);
        EXPECT_EQ(uint8_t(piece[0]), 0xC3);
    }
}

TEST(HelpLayout, AlignmentMovesLinesAndTheirHotAreas)
{
    struct Case {
        char align;
        long x;
    } cases[] = {{ALIGN_LEFT, 160}, {ALIGN_CENTER, 160 + 105}, {ALIGN_RIGHT, 160 + 210}};
    for (const Case& c : cases) {
        Tokens t;
        t.Ctl(c.align).Text("ab ").Link("link", 7).Ctl(LINE_END);
        Laid l(t);
        EXPECT_EQ(l.Lines(), "1..0 x0 h120 0..3 x" + std::to_string(c.x) + " h20") << c.align;
        // The link's area: after the 30 wide "ab ", above the line's bottom 140.
        EXPECT_EQ(l.Areas(), "R7@" + std::to_string(c.x + 30) + ",120+40x20") << c.align;
        // The drawn link sits on its area.
        l.doc->Show(&l.dev, 0, 0);
        EXPECT_NE(std::find(l.dev.calls.begin(), l.dev.calls.end(),
                            "text link @" + std::to_string(c.x + 30) + ",140"),
                  l.dev.calls.end())
            << c.align;
    }
    // Without alignment (popups size themselves first).
    Tokens t;
    t.Ctl(ALIGN_RIGHT).Text("ab").Ctl(LINE_END);
    auto doc = std::make_unique<HelpDoc>(nullptr);
    FixedDevice dev(Size(600, 400));
    doc->SetTokenList(std::move(t.list));
    doc->Format(&dev, 0, false, HelpDoc::FLAG_NO_ALIGN);
    EXPECT_EQ(DumpLines(*doc->pLineList), "1..0 x0 h120 0..2 x160 h20");
}

TEST(HelpLayout, TableRowsCellsAndTheirAreas)
{
    Tokens t;
    t.Ctl(TABLE_START).Ctl(TABLE_GRID).Ctl(COLUMN_ABS, 200).Ctl(COLUMN_ABS, 200);
    t.Ctl(ROW_START).Text("a").Ctl(CELL_END).Link("go", 9).Ctl(CELL_END).Ctl(ROW_END);
    Laid l(t);
    // Row line from the table start; cells 160+200 and 360+200, each line
    // 50 in from the cell's edge; row height = tallest cell + 2 * 50.
    const TextLine& row = *l.doc->pLineList->GetObject(1);
    ASSERT_TRUE(row.pRow);
    EXPECT_EQ(DumpLines(*l.doc->pLineList).substr(0, 64),
              "1..0 x0 h120 0..0 x160 h120 row[160+200:5..6 x50 h20|360+200:6..");
    EXPECT_EQ(row.pRow->GetWidth(), 400);
    EXPECT_EQ(row.pRow->GetObject(0)->nBorders, Cell::BORDER_ALL);
    // The link in the second cell: x = cell left + 50, bottom = row top 120 + 50 + 20.
    EXPECT_EQ(l.Areas(), "R9@410,170+20x20");
    l.doc->Show(&l.dev, 0, 0);
    const auto& calls = l.dev.calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "text go @410,190"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "text a @210,190"), calls.end());
    // The grid: the first cell's top and left border.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "line 160,120-360,120"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "line 160,120-160,240"), calls.end());
    EXPECT_EQ(l.doc->CalcMinTableWidth(), 400 - 200 + 50 + 20);

    // Columns without a width share the room the others leave.
    Tokens o;
    o.Ctl(TABLE_START).Ctl(COLUMN_ABS, 60).Ctl(COLUMN_ABS, 0);
    o.Ctl(ROW_START).Text("a").Ctl(CELL_END).Text("b").Ctl(CELL_END);
    o.Ctl(ROW_END);
    Laid lo(o);
    EXPECT_EQ(DumpLines(*lo.doc->pLineList).substr(0, 64),
              "1..0 x0 h120 0..0 x160 h120 row[160+60:4..5 x50 h20|220+220:5..8");

    // Relative widths: a share of the room between the margins.
    Tokens r;
    r.Ctl(TABLE_START).Ctl(COLUMN_REL, 128).Ctl(ROW_START).Text("x").Ctl(CELL_END).Ctl(ROW_END);
    Laid lr(r);
    uint8_t rel = 0;
    EXPECT_EQ(lr.doc->pLineList->GetObject(1)->pRow->GetWidth(), (440 - 160) / 2);
    [[maybe_unused]] const Size size = lr.doc->CalcTextSize(&rel);
    EXPECT_EQ(rel, 1);
}

TEST(HelpLayout, StrayTableTokensDoNotBreakTheLayout)
{
    // A row end with no open row is ignored; a cell end outside a row opens one.
    Tokens t;
    t.Text("a ").Ctl(ROW_END).Text("b").Ctl(LINE_END).Ctl(CELL_END).Text("c").Ctl(ROW_END);
    Laid l(t);
    EXPECT_EQ(DumpLines(*l.doc->pLineList).substr(0, 24), "1..0 x0 h120 0..3 x160 h");
    l.doc->Show(&l.dev, 0, 0);
    EXPECT_EQ(l.dev.calls.front(), "text a  @160,140");
}

TEST(HelpLayout, FloatingAndMappedPicturesMatchTheirHotAreas)
{
    // A right float sits at the right limit; its link area and the painted
    // picture coincide, also when a centred line shifts the float.
    for (char align : {ALIGN_LEFT, ALIGN_CENTER}) {
        Tokens t;
        t.Ctl(align).Text("ab ").Image(IMAGE_LEFT_LINK, 40, 30, 5).Ctl(LINE_END);
        Laid l(t);
        const HelpLink& area = *l.doc->aHyperList.GetObject(0);
        l.doc->Show(&l.dev, 0, 0);
        const std::string expected =
            "image 40x30 @" + std::to_string(area.nX) + "," + std::to_string(area.nY);
        EXPECT_NE(std::find(l.dev.calls.begin(), l.dev.calls.end(), expected), l.dev.calls.end())
            << align << " " << l.Areas();
    }
    Tokens r;
    r.Text("ab ").Image(IMAGE_RIGHT, 40, 30).Ctl(LINE_END);
    Laid lr(r);
    lr.doc->Show(&lr.dev, 0, 0);
    EXPECT_EQ(lr.dev.calls.back(), "image 40x30 @400,120");

    // An image map smaller than the text height: the spot keeps its place
    // inside the picture, which stands on the line's bottom.
    Tokens m;
    m.Text("ab ").Image(IMAGE_MAP, 20, 10);
    m.last->pGraphic->aHotSpots.Insert(
        std::make_unique<HelpLink>(LINK, 3, Size(4, 4), 2, 5, uint8_t(0)));
    m.Ctl(LINE_END);
    Laid lm(m);
    lm.doc->Show(&lm.dev, 0, 0);
    EXPECT_EQ(lm.dev.calls.back(), "image 20x10 @190,130");
    EXPECT_EQ(lm.Areas(), "R3@192,135+4x4");
}

TEST(HelpLayout, PaperKeepsFloatsInsideItsMargins)
{
    // Paper 2500 wide: text from 1500 to 2300. A right float wider than
    // that shrinks to the room, keeping its proportions, and starts at the
    // left margin; one that fits stays at the right edge.
    for (const auto& [w, x, width, height] :
         {std::tuple{1000, 1500L, 800L, 400L}, std::tuple{300, 2000L, 300L, 150L}}) {
        Tokens t;
        t.Image(IMAGE_RIGHT, w, w / 2).Text("ab").Ctl(LINE_END);
        HelpDoc doc(nullptr);
        FixedDevice paper(Size(2500, 4000), OUTDEV_PRINTER);
        doc.SetTokenList(std::move(t.list));
        doc.Format(&paper, 0, false, 0);
        const HelpToken& picture = *doc.pTokenList->GetObject(0);
        EXPECT_EQ(picture.nPosX, x) << w;
        EXPECT_EQ(picture.nWidth, width) << w;
        EXPECT_EQ(picture.nHeight, height) << w;
    }
}

TEST(HelpLayout, TitleRegionEndsItsLastLine)
{
    // The first rule of a page turns the line ends before it into no-ops;
    // a heading after it must still start a line of its own, on screen and
    // in the exported text.
    Tokens t;
    t.Ctl(TITLE_START).Text("or ").Text("NULL").Ctl(NOOP).Ctl(NOOP).Ctl(TITLE_END);
    t.Text("gsf_new").Ctl(LINE_END);
    Laid l(t);
    EXPECT_EQ(l.Lines(), "1..0 x0 h120 0..5 x160 h20 6..7 x160 h20");
    String text, rtf;
    l.doc->CreateClipboardStrings(text, rtf, false);
    EXPECT_EQ(text, "or NULL\ngsf_new\n");
}

TEST(HelpLayout, StyleEndsFollowChangesOfTheList)
{
    Tokens t;
    t.Ctl(STYLE_START).Text("a").Ctl(STYLE_END);
    t.list->GetObject(0)->aText = "HTML_X";
    auto doc = std::make_unique<HelpDoc>(nullptr);
    doc->SetTokenList(std::move(t.list));
    FixedDevice dev(Size(600, 400));
    doc->Format(&dev, 0, false, 0);
    EXPECT_TRUE(doc->pTokenList->bStylesResolved);
    EXPECT_EQ(doc->pTokenList->GetObject(2)->nValue1, 1u);
    EXPECT_EQ(doc->pTokenList->GetObject(2)->nValue2, HelpDoc::STANDARD_STYLE);
    doc->pTokenList->Insert(0, std::make_unique<HelpToken>(STYLE_START, String("HTML_Y"), 0));
    EXPECT_FALSE(doc->pTokenList->bStylesResolved);
}

TEST(HelpLayout, SeekAnchorByNameAndByText)
{
    Tokens t;
    t.Text("x").Ctl(STYLE_START).Text("Intro").Ctl(STYLE_END).Ctl(ANCHOR);
    t.list->GetObject(4)->aText = "Part2";
    HelpDoc doc(nullptr);
    doc.SetTokenList(std::move(t.list));
    EXPECT_EQ(doc.SeekAnchor("part2", false), 4u);
    EXPECT_EQ(doc.SeekAnchor("Intro", true), 1u);
    EXPECT_EQ(doc.SeekAnchor("nothing", false), 0u);
}

TEST(HelpLayout, PageCountsForAnyPageHeight)
{
    struct Case {
        long height, page;
        size_t lines;
        uint16_t pages;
    } cases[] = {
        {0, 16000, 1, 1},   {13999, 16000, 5, 1}, {14000, 16000, 5, 2},        {5000, 2000, 7, 7},
        {5000, 1500, 3, 3}, {5000, -10, 0, 1},    {1L << 40, 2001, 9, 0xFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpDoc::EstimatePageCount(c.height, c.page, c.lines), c.pages)
            << c.height << "/" << c.page;
}

TEST(HelpExport, RTFEscapesSpecialAndNonASCIICharacters)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"a\\b{c}", "a\\\\b\\{c\\}"},
        {"caf\xC3\xA9", "caf\\u233?"},
        {"\xE2\x82\xAC", "\\u8364?"},
        {"\xEF\xBC\xA1", "\\u-223?"},                // above 0x7FFF: signed
        {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"}, // surrogate pair
        {"bad\xFFz", "bad\\u-3?z"},
        {"{\\rtf1 x}", "\\{\\\\rtf1 x\\}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpDoc::EscapeRTF(c.in), c.out) << c.in;
}

std::string Squeeze(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

TEST(HelpExport, WholeTopicAndSelectionReadByUnrtf)
{
    Tokens t;
    t.Text("Braces ").Text("{and} ").Ctl(BOLD_ON).Text("back\\slash ").Ctl(BOLD_OFF);
    t.Link("link", 3).Ctl(LINE_END).Text("caf\xC3\xA9 ").Text("end");
    Laid l(t);
    String text, rtf;
    l.doc->CreateClipboardStrings(text, rtf, true);
    EXPECT_EQ(text, "Braces {and} back\\slash link\ncaf\xC3\xA9 end");
    test::TempDir dir;
    test::WriteFile(dir / "t.rtf", rtf);
    std::string out;
    const test::ProgramResult run =
        test::RunProgram({"/usr/bin/unrtf", "--nopict", "--text", dir / "t.rtf"});
    ASSERT_EQ(run.exitCode, 0) << rtf << run.error;
    out = run.output;
    // unrtf prints a comment header, then the text.
    const size_t body = out.find("-----------------\n");
    ASSERT_NE(body, std::string::npos) << out;
    // Its text mode shows non-ASCII as '?'; its HTML mode names the character.
    std::string ascii = text;
    const size_t accent = ascii.find("\xC3\xA9");
    ASSERT_NE(accent, std::string::npos);
    ascii.replace(accent, 2, "?");
    EXPECT_EQ(Squeeze(out.substr(out.find('\n', body) + 1)), Squeeze(ascii)) << rtf;
    const test::ProgramResult run2 = test::RunProgram({"/usr/bin/unrtf", "--html", dir / "t.rtf"});
    ASSERT_EQ(run2.exitCode, 0) << run2.error;
    out = run2.output;
    EXPECT_NE(out.find("caf&eacute; end"), std::string::npos) << out;

    // A selection from inside the second word to inside "link".
    auto sel = std::make_unique<HelpSelection>(1, 20, Point(0, 0), 1, 1);
    sel->aEnd.nToken = 5;
    sel->aEnd.nChar = 1;
    l.doc->ChangeSelection(std::move(sel));
    l.doc->CreateClipboardStrings(text, rtf, true);
    EXPECT_EQ(text, "and} back\\slash li");
    test::WriteFile(dir / "s.rtf", rtf);
    const test::ProgramResult run3 =
        test::RunProgram({"/usr/bin/unrtf", "--nopict", "--text", dir / "s.rtf"});
    ASSERT_EQ(run3.exitCode, 0) << rtf << run3.error;
    out = run3.output;
    EXPECT_NE(Squeeze(out).find(Squeeze(text)), std::string::npos) << out;

    // Ending on the word after a line end: the word is not glued to \par.
    sel = std::make_unique<HelpSelection>(1, 20, Point(0, 0), 5, 0);
    sel->aEnd.nToken = 8;
    sel->aEnd.nChar = HelpSelectionPoint::BEYOND_LINE_END;
    l.doc->ChangeSelection(std::move(sel));
    l.doc->CreateClipboardStrings(text, rtf, true);
    EXPECT_EQ(text, "link\ncaf\xC3\xA9 end");
    test::WriteFile(dir / "e.rtf", rtf);
    const test::ProgramResult run4 = test::RunProgram({"/usr/bin/unrtf", "--html", dir / "e.rtf"});
    ASSERT_EQ(run4.exitCode, 0) << rtf << run4.error;
    out = run4.output;
    EXPECT_NE(out.find("caf&eacute; end"), std::string::npos) << rtf << out;
}

TEST(HelpPrint, PagesWithHeadersReadBackByPdftotext)
{
    test::TempDir dir;
    constexpr int WORDS = 900;
    Tokens t;
    for (int i = 0; i < WORDS; ++i) {
        t.Text("word" + std::to_string(i) + " ");
        if (i % 5 == 4)
            t.Ctl(LINE_END);
    }
    HelpDoc doc(nullptr);
    doc.aTitle = "Printed topic";
    doc.SetTokenList(std::move(t.list));
    Printer printer;
    printer.SetOutputFileName(dir / "p.pdf");
    printer.SetMapMode(MapMode(MAP_TWIP));
    ASSERT_TRUE(printer.StartJob("help"));
    doc.Format(&printer, 0, false, 0);
    doc.ShowDoc(&printer, doc.pLineList.get(), 0, 0);
    printer.EndPage();
    ASSERT_TRUE(printer.EndJob());
    std::string out;
    const test::ProgramResult run5 =
        test::RunProgram({"/usr/bin/pdftotext", "-layout", dir / "p.pdf", "-"});
    ASSERT_EQ(run5.exitCode, 0) << run5.error;
    out = run5.output;
    // Every word, in order, and a header on every page.
    size_t at = 0;
    for (int i = 0; i < WORDS; ++i) {
        const std::string word = "word" + std::to_string(i);
        size_t found = out.find(word, at);
        while (found != std::string::npos && std::isdigit(out[found + word.size()]))
            found = out.find(word, found + 1);
        ASSERT_NE(found, std::string::npos) << i << out;
        at = found;
    }
    const long pages = std::count(out.begin(), out.end(), '\f');
    EXPECT_GE(pages, 2);
    size_t headers = 0;
    for (size_t p = out.find("Printed topic"); p != std::string::npos;
         p = out.find("Printed topic", p + 1))
        ++headers;
    EXPECT_EQ(long(headers), pages);
    EXPECT_NE(out.find("Page 2/"), std::string::npos);
}

} // namespace
} // namespace qk
