// The HTML topic parser: token dumps of crafted topics (paragraphs,
// conditional sections, title regions, lists, tables, comments), links,
// anchors, images and maps, anchor extracts and embedded documents.
#include "help/HelpDebugWindow.h"
#include "help/base/HelpKeywordList.h"
#include "help/base/HelpURL.h"
#include "help/fuzz/TopicFuzzTarget.h"
#include "help/parser/HelpText.h"
#include "help/parser/LineList.h"
#include "help/tests/HelpTestUtil.h"
#include "help/tests/ParserTestUtil.h"
#include "platform/controls/GraphicFilter.h"
#include "platform/tools/QkFileStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace qk::test {
namespace {

std::string id(uint32_t v)
{
    return std::to_string(v);
}

TEST(TopicParser, ParagraphsSwitchesAndStructure)
{
    ParseDoc d;
    d.AddSwitch("System", "UNIX");
    const std::vector<std::pair<std::string, std::string>> cases = {
        // Text outside a paragraph gives no text tokens.
        {"<body>Hello <b>x</b></body>", "#14 #15"},
        {"<p>Hello  world</p>", "#30 \"Hello \" \"world\" ) )"},
        {"<p align=center>a<br>b</p>", "! \"a\" ) \"b\" ) )"},
        // Only the matching case; text before the first Case never shows.
        {"<p><Switch \"System\">hidden<Case \"UNIX\">u</Case><Case "
         "\"WIN\">w</Case><default>d</default></Switch></p>",
         "#30 \"u\" ) )"},
        {"<p><Switch \"Other\"><Case \"UNIX\">u</Case><default>d</default></Switch></p>",
         "#30 \"d\" ) )"},
        // A Switch inside a Case that does not apply is skipped with its end tag.
        {"<p><Switch \"System\"><Case \"WIN\"><Switch \"X\"><Case \"\">a</Case></Switch>b</Case>"
         "<Case \"unix\">c</Case></Switch></p>",
         "#30 \"c\" ) )"},
        // The first HR makes a title region; the next one is a rule.
        {"<p>Title</p><hr><p>Body</p><hr><p>x</p>",
         "X #30 \"Title\" #1 #1 Y #30 \"Body\" ) ) ] ) #30 \"x\" ) )"},
        {"<hr><p>x</p>", "] ) #30 \"x\" ) )"},
        // Tables: equal relative columns, relative widths, a TD end after a line end.
        {"<table><tr><td></td><td></td><td></td></tr><tr><td></td></tr></table>",
         "< B(85,0,0) B(85,0,0) B(85,0,0) = ? ? ? > = ? >"},
        {"<table border=1><col width=\"1*\"><col width=\"3*\"><tr><td></td></tr></table>",
         "< G B(64,0,0) B(192,0,0) = ? >"},
        {"<table><col width=20><tr><td><p>a</p></td></tr></table>", "< A(300,0,0) = #30 \"a\" ? >"},
        {"<table><tr><td>bare <b>cell</b></td><th>head</th></tr></table><p>x</p>",
         "< B(128,0,0) B(128,0,0) = \"bare \" #14 \"cell\" #15 ? \"head\" ? > #30 \"x\" ) )"},
        // A stray row end outside any row gives nothing.
        {"</tr><p>x</p>", "#30 \"x\" ) )"},
        // Nested ordered lists count per level; the outer count goes on.
        {"<ol><li>a</li><li>b<ol><li>c</li></ol></li><li>d</li></ol>",
         "#30 /:HTML_OL1(1,0,0) #30 .(0,1,0) \"a\" ) ) #30 .(0,2,0) \"b\" #30 ) /:HTML_OL2(2,0,0) "
         "#30 .(0,1,0) \"c\" ) 0 "
         "#30 .(0,3,0) \"d\" ) ) 0"},
        {"<pre>a\tb c</pre>", "#30 /:HTML_PRE \"a        b \" \"c\" ) ) 0"},
        {"<p><font color=#ff8000>o</font></p>", "#30 #11(255,128,0) \"o\" #11 ) )"},
        {"<!-- HelpTreeEntry: Index = sub/x.htm -->\n<!--\n ExtraKeyword=Drucker=zz\n-->",
         "`:Index=file:///doc/sub/x.htm #1 a:Drucker"},
        // Paired tags without a handler swallow their content; wrappers do not.
        {"<title>T</title><p><div><span>s</span></div><script>x</script></p>", "#30 \"s\" ) )"},
        {"<h2>Head</h2><p>x</p>", "/:HTML_HEADING_2 \"Head\" ) 0 #30 \"x\" ) )"},
    };
    for (const auto& [html, expected] : cases)
        EXPECT_EQ(d.Parse(html), expected) << html;
    // In the plug-in face every HR is a rule.
    d.doc.SetFlag(HelpDocInfo::FLAG_PLUGIN, true);
    EXPECT_EQ(d.Parse("<p>T</p><hr>"), "#30 \"T\" ) ) ] )");
}

// A Case or default end tag with no Switch open hides nothing after it and
// is named in the debug window.
TEST(TopicParser, StrayCaseAndDefaultEndsAreIgnoredAndReported)
{
    ParseDoc d;
    d.AddSwitch("System", "UNIX");
    d.doc.pDebugWindow = std::make_unique<HelpDebugWindow>();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<p>a</Case>b</p>", "#30 \"a\" \"b\" ) )"},
        {"</default><p>all</p>", "#30 \"all\" ) )"},
        // After a closed Switch the end tags are stray again.
        {"<Switch \"System\"><Case \"UNIX\"><p>u</p></Case></Switch></case><p>after</p>",
         "#30 \"u\" ) ) #30 \"after\" ) )"},
        // Inside an open Switch they still end their section.
        {"<Switch \"System\"><Case \"UNIX\"><p>u</p></Case>x<default>d</default></Switch>",
         "#30 \"u\" ) )"},
    };
    for (const auto& [html, expected] : cases)
        EXPECT_EQ(d.Parse(html), expected) << html;
    const auto& lines = d.doc.pDebugWindow->GetLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         HelpDebugWindow::FormatLine(String("Case or default end without Switch"),
                                                     String("</Case>"))),
              1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         HelpDebugWindow::FormatLine(String("Case or default end without Switch"),
                                                     String("</default>"))),
              1);
}

TEST(TopicParser, DeepOrderedListsStayInBounds)
{
    ParseDoc d;
    std::string html;
    for (int i = 0; i < 300; ++i)
        html += "<ol><li>x";
    for (int i = 0; i < 300; ++i)
        html += "</li></ol>";
    const std::string dump = d.Parse(html);
    EXPECT_NE(dump.find("/:HTML_OL10(10,0,0)"), std::string::npos);
    EXPECT_EQ(dump.find("HTML_OL11"), std::string::npos);
    // Levels saturate instead of wrapping: after all the ends no list is open.
    EXPECT_EQ(d.Parse(html + "<p>a</p>"), dump + " #30 \"a\" ) )");
}

TEST(TopicParser, DefinitionListsCloseEveryItemStyle)
{
    // Each term and definition opens a style; each must be closed exactly
    // once, with or without its end tag, so no style stays open after the list.
    const auto count = [](const std::string& dump, const std::string& token) {
        size_t n = 0;
        std::istringstream words(dump);
        for (std::string w; words >> w;)
            n += w == token || w.rfind(token + ":", 0) == 0 ? 1 : 0;
        return n;
    };
    ParseDoc d;
    const char* lists[] = {
        "<dl><dt>a</dt><dd>b</dd><dt>c</dt><dd>d</dd></dl>",
        "<dl><dt>a<dd>b<dt>c<dd>d</dl>",
        "<dl><dt>a<dd><dl><dt>x<dd>y</dl></dd></dl>",
        "<dl></dl>",
    };
    for (const char* html : lists) {
        const std::string dump = d.Parse(std::string(html) + "<p>after</p>");
        EXPECT_EQ(count(dump, "/"), count(dump, "0")) << html << " -> " << dump;
    }
}

TEST(TopicParser, Links)
{
    ParseDoc d;
    const uint32_t self = d.IdOf("file:///doc/a.htm");
    const std::string file = id(d.IdOf("file:///doc/file.htm"));
    const std::string b = id(d.IdOf("file:///doc/b.htm"));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<p><a href=\"file.htm#name\">go there</a></p>",
         "#30 T:<3>go name(" + file + ",0,0) T:<5>therename(" + file + ",0,0) ) )"},
        {"<p><a href=\"b.htm\" target=\"Popup_x\">p q</a></p>",
         "#30 P:p (" + b + ",1,0) P:q(" + b + ",1,0) ) )"},
        {"<p><a href=\"b.htm\" target=\"popup\">p</a></p>", "#30 P:p(" + b + ",0,0) ) )"},
        {"<p><a href=\"b.htm\" target=\"AnchorOnly\">r</a></p>", "#30 R:r(" + b + ",0,0) ) )"},
        // A link to the topic shown is plain text.
        {"<p><a href=\"a.htm\">self</a></p>", "#30 \"self\" ) )"},
        // A second link start loses the first link's text.
        {"<p><a href=\"b.htm\">lost<a href=\"file.htm\">kept</a></p>",
         "#30 R:kept(" + file + ",0,0) ) )"},
        // ExecuteURL outside the plug-in face: plain text, or nothing at a paragraph start.
        {"<p>x <a href=\"cmd:1\" target=ExecuteURL>run</a></p>", "#30 \"x \" \"run\" ) )"},
        {"<p><a href=\"cmd:1\" target=ExecuteURL>run</a></p>", "#30 )"},
    };
    for (const auto& [html, expected] : cases)
        EXPECT_EQ(d.Parse(html, 0, {}, self), expected) << html;
    // An ExecuteScript link gets the command icon and a blank before its words.
    const std::string c = id(d.IdOf("file:///doc/s.js"));
    EXPECT_EQ(d.Parse("<p><a href=\"s.js\" target=ExecuteScript>go</a></p>", 0, {}, self),
              "#30 3(" + c + ",99,0) \" \" c:go(" + c + ",0,0) ) )");
}

TEST(TopicParser, ImagesAndMaps)
{
    TempDir dir;
    ParseDoc d;
    GraphicFilter filter;
    d.doc.pDebugWindow = std::make_unique<HelpDebugWindow>();
    const std::string b = id(d.IdOf("file:///doc/b.htm"));
    const auto parse = [&](const std::string& html) {
        QkMemoryStream in(html.data(), html.size());
        HelpHTMLParser p(in, 1);
        p.pTokenList = &d.list;
        p.pDocInfo = &d.doc;
        p.pGraphicFilter = &filter;
        p.aBaseURL = "file:///doc/a.htm";
        EXPECT_EQ(p.CallParser(), 0);
    };
    // An image inside a link keeps the link's target and kind; USEMAP is not used.
    parse("<p><a href=\"b.htm\"><img src=\"missing.png\" align=right usemap=#m></a></p>");
    EXPECT_EQ(Dump(d.list), "#30 9(" + b + ",82,0) ) )");
    ASSERT_NE(d.list.GetObject(1)->pGraphic, nullptr);
    EXPECT_TRUE(d.list.GetObject(1)->pGraphic->aGraphic.IsEmpty());
    EXPECT_EQ(d.doc.pDebugWindow->GetLines().back(),
              HelpDebugWindow::FormatLine(String("Graphic not found"),
                                          String("file:///doc/missing.png")));
    d.list.Clear();
    // A map defined further down is not found; one defined before is.
    parse("<p><img src=x.png usemap=\"#m\"><map name=m><area coords=\"5,6,14,15\" href=\"b.htm "
          "rel=popup\">"
          "<area href=\"c.htm#sec\"></map><img src=x.png usemap=\"#M\" align=left></p>");
    EXPECT_EQ(Dump(d.list), "#30 2 7 ) )");
    const HyperList& spots = d.list.GetObject(2)->pGraphic->aHotSpots;
    ASSERT_EQ(spots.Count(), 2u);
    EXPECT_EQ(spots.GetObject(0)->cKind, 'P');
    EXPECT_EQ(spots.GetObject(0)->nTopicId, d.IdOf("file:///doc/b.htm"));
    EXPECT_EQ(spots.GetObject(0)->aSize, Size(10, 10));
    EXPECT_EQ(spots.FindLink(14, 15), spots.GetObject(0)); // edges inclusive
    EXPECT_EQ(spots.GetObject(1)->cKind, 'T');
    EXPECT_EQ(spots.GetObject(1)->aTarget, "sec");
    EXPECT_EQ(spots.GetObject(1)->nTopicId, d.IdOf("file:///doc/c.htm"));
    d.list.Clear();

    // A real picture is read and sized; "picture/win" follows the System switch.
    std::filesystem::create_directories(dir / "picture/unix");
    const ProgramResult run =
        RunProgram({"/usr/bin/convert", "-size", "12x7", "xc:blue", dir / "picture/unix/p.png"});
    ASSERT_EQ(run.exitCode, 0) << run.error;
    d.doc.pTopicTable->Reset();
    d.doc.pTopicTable = std::make_unique<TopicTable>(true);
    d.AddSwitch("System", "UNIX");
    const std::string base = *HelpURL::FromPath((dir / "a.htm"));
    const std::string html = "<p><img src=\"picture/WIN/p.png\"></p>";
    QkMemoryStream in(html.data(), html.size());
    HelpHTMLParser p(in, 1);
    p.pTokenList = &d.list;
    p.pDocInfo = &d.doc;
    p.pGraphicFilter = &filter;
    p.aBaseURL = base;
    ASSERT_EQ(p.CallParser(), 0);
    ASSERT_EQ(Dump(d.list), "#30 2 ) )");
    EXPECT_EQ(d.list.GetObject(1)->pGraphic->aGraphic.GetSizePixel(), Size(12, 7));
}

TEST(TopicParser, AnchorExtracts)
{
    ParseDoc d;
    const std::string page =
        "<p>intro</p><a name=\"one\"></a><h2>Head</h2><p>text one</p><a name=\"two\"></a>"
        "<p>text two</p><a name=\"END\"></a><p>after</p>";
    EXPECT_EQ(d.Parse(page, 0, "one"),
              "#30 /:HTML_HEADING_2 \"Head\" ) 0 #30 \"text \" \"one\" ) )");
    EXPECT_EQ(
        d.Parse(page, HelpHTMLParser::MODE_TO_END_ANCHOR, "ONE"),
        "#30 /:HTML_HEADING_2 \"Head\" ) 0 #30 \"text \" \"one\" ) ) #30 \"text \" \"two\" ) )");
    // Without a requested anchor, anchors become 'Z' tokens.
    EXPECT_EQ(d.Parse("<a name=x></a><p>y</p>"), "Z:x #30 \"y\" ) )");
    // An anchor that never comes gives nothing.
    EXPECT_EQ(d.Parse(page, 0, "none"), "");
}

TEST(TopicParser, AnchorExtractsFollowConditionalSections)
{
    // Switches opened before the requested anchor keep their state into
    // the extract: only the applying sections show their text (paragraph
    // tags in hidden sections still give their empty lines, as anywhere in
    // a topic), and each Switch end closes its own Switch.
    ParseDoc d;
    d.AddSwitch("System", "UNIX");
    d.AddSwitch("Lang", "de");
    const std::vector<std::pair<std::string, std::string>> cases = {
        // The anchor in the applying Case: the other Case and default stay hidden.
        {"<p>pre</p><Switch \"System\"><Case \"UNIX\"><a name=s></a><p>u</p></Case><Case "
         "\"WIN\"><p>w</p></Case>"
         "<default><p>d</p></default></Switch><p>after</p>",
         "#30 #30 \"u\" ) ) #30 ) #30 ) #30 \"after\" ) )"},
        // The anchor in a Case that does not apply: its text stays hidden,
        // the applying Case after it shows.
        {"<Switch \"System\"><Case \"WIN\"><a name=s></a><p>w</p></Case><Case "
         "\"UNIX\"><p>u</p></Case>"
         "</Switch><p>after</p>",
         "#30 #30 ) #30 \"u\" ) ) #30 \"after\" ) )"},
        // A Switch skipped inside a Case that does not apply, before the anchor.
        {"<Switch \"System\"><Case \"WIN\"><Switch \"X\"><Case \"\">x</Case></Switch></Case>"
         "<Case \"UNIX\"><a "
         "name=s></a><p>u</p></Case><default><p>d</p></default></Switch><p>after</p>",
         "#30 #30 \"u\" ) ) #30 ) #30 \"after\" ) )"},
        // Nested: after the inner Switch ends, the outer one is in force again.
        {"<Switch \"System\"><Case \"UNIX\"><Switch \"Lang\"><Case \"de\"><a "
         "name=s></a><p>de</p></Case>"
         "</Switch><p>u</p></Case><Case \"WIN\"><p>w</p></Case><Case "
         "\"unix\"><p>u2</p></Case></Switch><p>after</p>",
         "#30 #30 \"de\" ) ) #30 \"u\" ) ) #30 ) #30 \"u2\" ) ) #30 \"after\" ) )"},
        // A Switch that ends before the anchor does not shape the extract:
        // its first empty paragraph still leaves an empty line.
        {"<Switch \"System\"><Case \"WIN\"><p>w</p></Case></Switch><a name=s></a><p></p><p>x</p>",
         "#30 #30 ) #30 \"x\" ) )"},
    };
    for (const auto& [html, expected] : cases)
        EXPECT_EQ(d.Parse(html, 0, "s"), expected) << html;
}

TEST(TopicParser, CollectingModeGathersTitleAndKeywords)
{
    ParseDoc d;
    HelpKeywordList keywords(1031);
    const std::string html =
        "<h1>The  Title</h1><h2>Printing</h2><h3><a href=\"x.htm\">Linked</a></h3>"
        "<h5>not a keyword</h5><!-- ExtraKeyword=Extra -->";
    QkMemoryStream in(html.data(), html.size());
    HelpHTMLParser p(in, 1);
    p.pKeywordList = &keywords;
    p.nMode = HelpHTMLParser::MODE_KEYWORDS;
    p.pDocInfo = &d.doc;
    p.aBaseURL = "file:///doc/a.htm";
    p.nKeywordTopicId = 42;
    ASSERT_EQ(p.CallParser(), 0);
    EXPECT_EQ(p.aTitle, "The Title");
    std::vector<std::string> found;
    for (size_t i = 0; i < keywords.Count(); ++i) {
        found.push_back(keywords[i].aText);
        EXPECT_EQ(keywords[i].aIds, std::vector<uint32_t>{42});
    }
    EXPECT_EQ(found, (std::vector<std::string>{"Extra", "Linked", "Printing"}));
}

class EmbeddingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = *HelpURL::FromPath(dir.Path()) + "/";
        d.doc.aFolderURL = folder;
        d.doc.pDebugWindow = std::make_unique<HelpDebugWindow>();
    }
    std::string parseFile(const std::string& name)
    {
        QkFileStream in(dir / name, STREAM_STD_READ);
        HelpHTMLParser p(in, 1);
        p.pTokenList = &d.list;
        p.pDocInfo = &d.doc;
        p.aBaseURL = folder + name;
        EXPECT_EQ(p.CallParser(), 0);
        const std::string dump = Dump(d.list);
        d.list.Clear();
        return dump;
    }
    bool logged(const std::string& title, const std::string& text) const
    {
        for (const auto& l : d.doc.pDebugWindow->GetLines())
            if (l == HelpDebugWindow::FormatLine(String(title), String(text)))
                return true;
        return false;
    }

    TempDir dir;
    ParseDoc d;
    std::string folder;
};

TEST_F(EmbeddingTest, CachedPageIsParsedOnceAndAnchorPartsAreCut)
{
    WriteFile(
        dir / "b.htm",
        "<p>B one</p><a name=part></a><h1>Part</h1><p>in part</p><a name=other></a><p>not</p>");
    WriteFile(dir / "a.htm", "<p>A</p><a href=\"b.htm\" target=Embedded></a><a href=\"b.htm#part\" "
                             "target=Embedded></a>");
    d.doc.aDocumentCache.CreateCacheInfo(String(folder + "b.htm"));
    const std::string dump = parseFile("a.htm");
    // The whole page, then its part from the anchor to the next one; each
    // insert loses its trailing empty lines.
    EXPECT_EQ(dump,
              "#30 \"A\" ) ) #30 \"B \" \"one\" ) ) Z:part /:HTML_HEADING_1 \"Part\" ) 0 #30 \"in "
              "\" \"part\" ) ) "
              "Z:other #30 \"not\" Z:part /:HTML_HEADING_1 \"Part\" ) 0 #30 \"in \" \"part\"");
    HTMLCacheInfo* info = d.doc.aDocumentCache.FindCacheInfo(String(folder + "b.htm"));
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->pTokens, nullptr);
    // Changing the file now shows the cached copy was used for both inserts.
    WriteFile(dir / "b.htm", "<p>changed</p>");
    EXPECT_EQ(parseFile("a.htm"), dump);
}

TEST_F(EmbeddingTest, CyclesAndMissingDocumentsAreReported)
{
    WriteFile(
        dir / "a.htm",
        "<p>A</p><a href=\"b.htm\" target=Embedded></a><a href=\"a.htm\" target=Embedded></a>");
    WriteFile(
        dir / "b.htm",
        "<p>B</p><a href=\"a.htm\" target=Embedded></a><a href=\"gone.htm\" target=Embedded></a>");
    EXPECT_EQ(parseFile("a.htm"), "#30 \"A\" ) ) #30 \"B\"");
    EXPECT_TRUE(logged("Embedded document has errors", folder + "a.htm"));
    EXPECT_TRUE(logged("Embedded document not found", folder + "gone.htm"));
    // The same through a document-cache record that embeds itself.
    d.doc.aDocumentCache.CreateCacheInfo(String(folder + "a.htm"));
    d.doc.aDocumentCache.CreateCacheInfo(String(folder + "b.htm"));
    EXPECT_TRUE(d.doc.FillCache(d.doc.aDocumentCache.FindCacheInfo(String(folder + "a.htm"))));
    EXPECT_EQ(Dump(*d.doc.aDocumentCache.FindCacheInfo(String(folder + "a.htm"))->pTokens),
              "#30 \"A\" ) ) #30 \"B\"");
}

TEST(TopicParser, FuzzHarnessParsesAPageAndSkipsOversizedInput)
{
    const std::string page = ReadFile(QK_TEST_SRC_DIR "/../fuzz/topic-corpus/links.htm");
    ASSERT_FALSE(page.empty());
    EXPECT_GT(TopicFuzzOne(reinterpret_cast<const uint8_t*>(page.data()), page.size()), 0u);
    // Above the cap nothing is parsed (a page of paragraphs would give tokens).
    std::string big;
    while (big.size() <= TOPIC_FUZZ_MAX_INPUT)
        big += "<p>x</p>";
    EXPECT_EQ(TopicFuzzOne(reinterpret_cast<const uint8_t*>(big.data()), big.size()), 0u);
}

TEST(HelpTokens, ListOperations)
{
    HelpTokenList list;
    list.InsertWordSeparated(HelpToken(String("one  two")));
    EXPECT_EQ(Dump(list), "\"one \" \" \" \"two\"");
    list.Append(std::make_unique<HelpToken>(')'));
    list.Append(std::make_unique<HelpToken>(')'));
    list.Append(std::make_unique<HelpToken>(char(1)));
    list.EraseTrailingEmptyLines();
    EXPECT_EQ(Dump(list), "\"one \" \" \" \"two\"");
    list.Append(std::make_unique<HelpToken>('>'));
    list.Append(std::make_unique<HelpToken>(')'));
    list.EraseTrailingEmptyLines();
    EXPECT_EQ(list.Count(), 4u);

    HelpToken t('T', HelpToken::MakeAnchorLinkText(String("run"), String("intro")), 5);
    EXPECT_EQ(t.GetVisText(), "run");
    EXPECT_EQ(HelpToken('T', String(), 5).GetVisText(), "");
    // A word too long for its length character is cut at a character boundary.
    const String longWord(std::string(254, 'x') + "\xC3\xA4");
    EXPECT_EQ(HelpToken('T', HelpToken::MakeAnchorLinkText(longWord, String("a")), 1).GetVisText(),
              std::string(254, 'x'));

    HelpTokenList title;
    title.Append(std::make_unique<HelpToken>(String("Help ")));
    title.Append(std::make_unique<HelpToken>('R', String("Topic"), 3));
    EXPECT_EQ(title.ParseTitle(), "");
    title.Append(std::make_unique<HelpToken>('Y'));
    EXPECT_EQ(title.ParseTitle(), "Help Topic");
    EXPECT_EQ(title.SearchPrevValue(2, 25), -1);
    title.Insert(0, std::make_unique<HelpToken>(char(31)));
    EXPECT_EQ(title.SearchPrevValue(3, 30), 31);
}

TEST(HelpTokens, SearchTextMarksEachHitOnce)
{
    HelpTokenList list;
    list.InsertWordSeparated(HelpToken(String("Print the page print")));
    uint32_t first = 99;
    ASSERT_TRUE(list.SearchText(String("print"), true, &first));
    EXPECT_EQ(first, 0u);
    const std::string once = Dump(list);
    EXPECT_EQ(once, "^ \"Print\" _ \" \" \"the \" \"page \" ^ \"print\" _");
    ASSERT_TRUE(list.SearchText(String("print"), true, &first));
    EXPECT_EQ(Dump(list), once);
    EXPECT_FALSE(list.SearchText(String("absent"), false, nullptr));
}

TEST(HelpTokens, HelpTextParagraphs)
{
    ParseDoc d;
    const std::string html =
        "<p></p><p>First para</p><h2>Head</h2><p>Second</p><ul><li>item</li></ul><p>Last</p>";
    QkMemoryStream in(html.data(), html.size());
    HelpHTMLParser p(in, 1);
    p.pTokenList = &d.list;
    ASSERT_EQ(p.CallParser(), 0);
    struct Case {
        uint16_t first, count, flags;
        std::string text;
    };
    const std::vector<Case> cases = {
        {0, 1, 0, "First para"}, // an empty paragraph is not counted
        {0, 2, 0, "First para\nHead"},
        // Flag 1 leaves out the heading and the list; all paragraphs give a line each.
        {0, 0xFFFF, 1, "\nFirst para\n\n\nSecond\n\n\n\nLast\n\n"},
        {3, 0xFFFF, 0, "Head\nSecond\n\nitem\n\nLast\n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CollectHelpText(d.list, c.first, c.count, c.flags, false), c.text)
            << c.first << "/" << c.count << "/" << c.flags << " in " << Dump(d.list);
}

TEST(HelpTokens, LinesAndHotSpots)
{
    LineList lines;
    long top = 7;
    EXPECT_EQ(lines.FindLine(0, top), LineList::NONE);
    EXPECT_EQ(top, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        auto l = std::make_unique<TextLine>(i * 2);
        l->nLastToken = i * 2 + 1;
        l->nHeight = 100;
        lines.Append(std::move(l));
    }
    EXPECT_EQ(lines.FindLine(150, top), 1u);
    EXPECT_EQ(top, 100);
    EXPECT_EQ(lines.FindLine(300, top), LineList::NONE);
    EXPECT_EQ(top, 300);
    EXPECT_EQ(lines.FindPosY(0), 0);
    EXPECT_EQ(lines.FindPosY(3), 100);
    EXPECT_EQ(lines.FindPosY(9), -1);
    EXPECT_EQ(lines.FindToken(250), 4u);

    HelpGraphic g{Graphic()};
    g.aHotSpots.Insert(std::make_unique<HelpLink>('R', 1, Size(10, 10), 0, 0, 0));
    g.aHotSpots.Insert(std::make_unique<HelpLink>('P', 2, Size(10, 10), 5, 5, 0));
    const HelpGraphic copy(g);
    EXPECT_EQ(copy.aHotSpots.FindLink(10, 10)->nTopicId, 1u);
    EXPECT_EQ(copy.aHotSpots.FindLink(15, 15)->nTopicId, 2u);
    EXPECT_EQ(copy.aHotSpots.FindLink(16, 15), nullptr);
}

} // namespace
} // namespace qk::test
