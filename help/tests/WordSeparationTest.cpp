// Words meet at line breaks, no-break spaces and preformatted line ends
// without being glued, in the text the word index and the page scan see;
// stray quotes in tags lose no text. Checked on small pages and on real
// manuals Debian ships (sqlite3-doc, python3-doc) against grep over the
// text a separate HTML stripper makes of the same pages.
#include "help/HelpDocInfo.h"
#include "help/HelpDocSearch.h"
#include "help/TopicTable.h"
#include "help/compiler/HelpCompiler.h"
#include "help/parser/HelpWordSink.h"
#include "help/search/SearchMonitor.h"
#include "help/tests/HelpTestUtil.h"
#include "help/tests/ParserTestUtil.h"
#include "platform/controls/SearchText.h"
#include "platform/tools/QkFileStream.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace qk::test {
namespace {

namespace fs = std::filesystem;

// Gathers every lowercased text the parser hands to the word index, one per line, so a test can
// look for whole words in it; the topic id is ignored.
class CollectSink : public HelpWordSink {
public:
    void AddWords(const String& lowerText, uint32_t) override { text += lowerText + "\n"; }
    std::string text;
};

// What the two parser passes of collect() report about the same page.
struct Collected {
    std::string indexText; // what the word index was handed
    bool scanFinds;        // whether the page scan finds the word
    std::string title;
};

// Parses `html` twice, each time with a fresh parser over its own memory stream. The first pass,
// in text and word-index mode, feeds CollectSink. The second, in text mode with a searcher, shows
// whether the page scan finds `word`.
Collected collect(const std::string& html, const std::string& word)
{
    ParseDoc d;
    Collected out;
    {
        QkMemoryStream in(html.data(), html.size());
        HelpHTMLParser p(in, 1);
        CollectSink sink;
        p.pDocInfo = &d.doc;
        p.aBaseURL = "file:///doc/a.htm";
        p.nMode = HelpHTMLParser::MODE_TEXT | HelpHTMLParser::MODE_WORD_INDEX;
        p.SetWordSink(&sink);
        p.CallParser();
        out.indexText = sink.text;
    }
    QkMemoryStream in(html.data(), html.size());
    HelpHTMLParser p(in, 1);
    // `\<` and `\>` bind the regexp to word edges, so with "papa" a glued "oscarpapa" gives no
    // match and bFound stays false.
    const qk::SearchText searcher(SearchParam(String("\\<" + word + "\\>"), SEARCH_REGEXP));
    p.pDocInfo = &d.doc;
    p.aBaseURL = "file:///doc/a.htm";
    p.nMode = HelpHTMLParser::MODE_TEXT;
    p.pSearcher = &searcher;
    p.CallParser();
    out.scanFinds = p.bFound;
    out.title = p.aTitle;
    return out;
}

// Splits on whitespace and compares whole tokens: for "oscarpapa two" and "papa" it answers false.
// Matching is exact, which is enough because the sink gets lowercased text.
bool hasWord(const std::string& text, const std::string& word)
{
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        if (w == word)
            return true;
    return false;
}

TEST(WordSeparation, BreaksHardSpacesAndPreLineEndsSeparateWords)
{
    struct Case {
        const char* html;
        const char* word;
    };
    // Each case puts two words on either side of one separator: LF and CRLF in pre, br, br/, nbsp,
    // decimal 160, hex A0, and br inside a list item. The hex case checks the word before the
    // separator instead.
    const Case cases[] = {
        {"<pre>oscar one\npapa two</pre>", "papa"}, {"<pre>oscar one\r\npapa two</pre>", "papa"},
        {"<p>oscar one<br>papa two</p>", "papa"},   {"<p>oscar one<br/>papa two</p>", "papa"},
        {"<p>oscar&nbsp;papa</p>", "papa"},         {"<p>oscar&#160;papa two</p>", "papa"},
        {"<p>oscar&#xA0;papa two</p>", "oscar"},    {"<ul><li>oscar<br>papa</li></ul>", "papa"},
    };
    for (const Case& c : cases) {
        const Collected got = collect(c.html, c.word);
        EXPECT_TRUE(hasWord(got.indexText, c.word)) << c.html << " -> " << got.indexText;
        EXPECT_TRUE(got.scanFinds) << c.html;
    }
    // Titles and heading keywords are collected the same way.
    EXPECT_EQ(collect("<h1>oscar<br>papa&nbsp;two</h1>", "x").title, "oscar papa two");
}

TEST(WordSeparation, StrayQuotesInTagsLoseNoText)
{
    ParseDoc d;
    // The anchor and heading tags carry a stray closing quote, and the img alt is unquoted with an
    // apostrophe; the text after each tag must still reach the token list.
    const std::string dump = d.Parse("<p><a href=\"#m\"\">the \"m=N\" command</a></p>"
                                     "<h2 id=\"x\"\">Next</h2><p><img alt=it's src=x.gif>"
                                     " kept text</p><p>and more</p>");
    for (const char* w : {"T:<4>the ", "T:<7>command", "\"Next\"", "\"kept \"", "\"more\""})
        EXPECT_NE(dump.find(w), std::string::npos) << w << " in " << dump;
}

// The real manuals: every page where the stripper saw words meet at a
// separator is found for the word after it, by the page scan and through
// the word index, and neither finds a page grep does not.
void checkManual(const char* source, const char* name, size_t pages)
{
    // GTEST_SKIP returns from this helper and marks the calling test skipped.
    if (!fs::is_directory(source))
        GTEST_SKIP() << source << " is missing: scripts/setup installs " << name;
    TempDir dir;
    std::string out;
    // The script's output is parsed as "page<TAB>word" lines, and lines without a tab are ignored.
    // Exactly `pages` such lines must come back.
    const ProgramResult run =
        RunProgram({"/usr/bin/python3", QK_TEST_SRC_DIR "/data/html-glue-words", source, dir.Path(),
                    std::to_string(pages)});
    ASSERT_EQ(run.exitCode, 0) << run.error;
    out = run.output;
    std::vector<std::pair<std::string, std::string>> glue; // page, word
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (auto tab = line.find('\t'); tab != std::string::npos)
            glue.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    ASSERT_EQ(glue.size(), pages);
    // The second script writes manual.hcf into `dir`, which is then compiled and read back as
    // manual.qkh.
    const ProgramResult run2 = RunProgram(
        {"/usr/bin/python3", QK_TEST_SRC_DIR "/data/html-manual-to-hcf", dir.Path(), name});
    ASSERT_EQ(run2.exitCode, 0) << run2.error;
    ASSERT_TRUE(HelpCompiler::CreateHTMLHelpFile(String(dir / "manual.hcf"), 1, nullptr, nullptr));
    HelpDocInfo doc;
    ASSERT_EQ(doc.ReadHeader(String(dir / "manual.qkh"), false), 0);
    // The word index file is removed before any search, so no index file left in place by the
    // compile is there when the searches start.
    fs::remove(GetWordIndexFileName(doc).c_str());

    // Maps result topic ids to page file names, skipping ids with no topic. The set folds several
    // topics of one page into a single name.
    const auto pagesOf = [&](const std::vector<uint32_t>& ids) {
        std::set<std::string> names;
        for (uint32_t id : ids)
            if (Topic* t = doc.pTopicTable->Get(id))
                names.insert(fs::path(t->aURL.c_str()).filename().string());
        return names;
    };
    // grep -l -w -i -r lists the stripped-text files holding the whole word in any case. The stem
    // turns "page.txt" into "page". The stripper's own page must be among them before the help
    // document is judged.
    for (const auto& [page, word] : glue) {
        const std::string grepOut =
            RunProgram({"/usr/bin/grep", "-l", "-w", "-i", "-r", "--", word, dir / "text"}).output;
        std::set<std::string> grepPages;
        std::istringstream g(grepOut);
        for (std::string f; std::getline(g, f);)
            grepPages.insert(fs::path(f).stem().string()); // "<page>.txt" -> "<page>"
        ASSERT_TRUE(grepPages.count(page)) << word;

        // The first search scans the pages (useIndex false) and the second uses the word index.
        // Each overwrites aSearchResults, so every result is read right after its search.
        doc.StartSearch(String(word), SearchMode::ALL_TOPICS, false, nullptr);
        const auto scan = pagesOf(doc.aSearchResults);
        doc.StartSearch(String(word), SearchMode::ALL_TOPICS, true, nullptr);
        const auto indexed = pagesOf(doc.aSearchResults);
        EXPECT_TRUE(scan.count(page)) << word << " on " << page;
        EXPECT_TRUE(indexed.count(page)) << word << " on " << page;
        // Neither search may report a page that grep does not list for the word.
        for (const auto& p : scan)
            EXPECT_TRUE(grepPages.count(p)) << word << ": the scan finds " << p;
        for (const auto& p : indexed)
            EXPECT_TRUE(grepPages.count(p)) << word << ": the index finds " << p;
    }
}

TEST(WordSeparation, SqliteManual)
{
    checkManual("/usr/share/doc/sqlite3", "sqlite3-doc", 24);
}

TEST(WordSeparation, PythonLibraryManual)
{
    checkManual("/usr/share/doc/python3.11/html/library", "python3-doc", 24);
}

TEST(WordSeparation, SqliteFts3PageKeepsTheHeadingAfterAStrayQuote)
{
    const char* page = "/usr/share/doc/sqlite3/fts3.html";
    if (!fs::exists(page))
        GTEST_SKIP() << page << " is missing: scripts/setup installs sqlite3-doc";
    // Reads the installed page with the system character set into a token list. The visible text
    // of all its tokens is joined, so the quoted "automerge=N" sentence and the text after it can
    // be looked up as plain strings.
    QkFileStream in(String(page), STREAM_STD_READ);
    ParseDoc d;
    HelpHTMLParser p(in, 1);
    p.SetSourceCharSet(CHARSET_SYSTEM);
    p.pTokenList = &d.list;
    p.pDocInfo = &d.doc;
    p.aBaseURL = "file:///doc/a.htm";
    ASSERT_EQ(p.CallParser(), 0);
    std::string text;
    for (size_t i = 0; i < d.list.Count(); ++i)
        text += d.list.GetObject(i)->GetVisText();
    for (const char* s : {"The \"automerge=N\" command", "is used to configure an FTS3/4",
                          "Setting the automerge parameter"})
        EXPECT_NE(text.find(s), std::string::npos) << s;
}

} // namespace
} // namespace qk::test
