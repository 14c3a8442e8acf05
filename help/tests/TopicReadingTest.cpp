// Reading topics through a document: the topic cache, the document archive,
// both file forms, missing pages, popup extracts; the style table; the
// memory clean-up timer.
#include "help/HelpDebugWindow.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/TopicTable.h"
#include "help/compiler/HelpCompiler.h"
#include "help/parser/HelpGraphic.h"
#include "help/search/SearchMonitor.h"
#include "help/search/WordIndex.h"
#include "help/tests/HelpTestUtil.h"
#include "help/tests/ParserTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qk::test {
namespace {

namespace fs = std::filesystem;

class TopicReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetHelpEnvironment(m_home.Path());
        CopySample(m_dir.Path());
    }

    // Opens `name` from the sample copy; false when it does not read.
    bool open(const std::string& name)
    {
        m_doc.CreateDebugWindow(false);
        return m_doc.ReadHeader(String(m_dir / name), false) == 0;
    }
    Topic* topic(uint32_t id) const { return m_doc.pTopicTable->Get(id); }

    // The dump of topic `id`'s tokens, or "error N" when it does not read.
    std::string read(Topic* t, const HelpLink* link = nullptr)
    {
        int error = -1;
        std::unique_ptr<HelpTokenList> list = m_doc.pReader->ReadTopic(t, &m_doc, error, link);
        if (!list)
            return "error " + std::to_string(error);
        EXPECT_EQ(error, 0);
        return Dump(*list);
    }

    TempDir m_home;
    TempDir m_dir;
    HelpDocInfo m_doc;
};

TEST_F(TopicReading, SecondReadComesFromTheCacheAsACopy)
{
    ASSERT_TRUE(open("sample.hcf"));
    const std::string first = read(topic(100));
    EXPECT_NE(first.find("\"Willkommen \""), std::string::npos) << first;
    EXPECT_NE(first.find("\"Grüße \""), std::string::npos) << first; // cp1252 page

    // The page is gone: only the cache can answer now.
    fs::remove(m_dir / "intro.htm");
    int error = -1;
    std::unique_ptr<HelpTokenList> second =
        m_doc.pReader->ReadTopic(topic(100), &m_doc, error, nullptr);
    ASSERT_TRUE(second);
    EXPECT_EQ(Dump(*second), first);
    // What the caller got is its own: changing it leaves the cache as it was.
    second->Clear();
    EXPECT_EQ(read(topic(100)), first);
    ASSERT_EQ(m_doc.aTopicCache.Count(), 1u);
    EXPECT_EQ(m_doc.aTopicCache.GetObject(0)->aURL, topic(100)->aURL);
}

TEST_F(TopicReading, DisabledCachesReadThePageEachTime)
{
    WriteFile(m_home / "zhelp.ini", "[Debug]\nDisableCaches=true\n");
    ASSERT_TRUE(open("sample.hcf"));
    EXPECT_EQ(m_doc.aTopicCache.GetCapacity(), 0);
    EXPECT_NE(read(topic(100)).find("Willkommen"), std::string::npos);
    EXPECT_EQ(m_doc.aTopicCache.Count(), 0u);
    fs::remove(m_dir / "intro.htm");
    EXPECT_EQ(read(topic(100)), "error 1");
}

TEST_F(TopicReading, CacheKeepsTheTenMostRecentTopics)
{
    ASSERT_TRUE(open("sample.hcf"));
    for (int i = 0; i < 11; ++i)
        WriteFile(m_dir / std::string("p").append(std::to_string(i)).append(".htm"),
                  "<p>page" + std::to_string(i) + "</p>");
    std::vector<std::unique_ptr<Topic>> topics;
    for (int i = 0; i < 11; ++i) {
        topics.push_back(std::make_unique<Topic>(
            m_doc.aFolderURL + "p" + std::to_string(i) + ".htm", 1000 + i, 0));
        ASSERT_EQ(read(topics.back().get()), "#30 \"page" + std::to_string(i) + "\"");
    }
    ASSERT_EQ(m_doc.aTopicCache.Count(), 10u);
    EXPECT_EQ(m_doc.aTopicCache.GetObject(0)->aURL, topics[10]->aURL);
    EXPECT_EQ(m_doc.aTopicCache.FindCacheInfo(topics[0]->aURL), nullptr); // the oldest went
}

TEST_F(TopicReading, AnchoredTopicsAndPopupsAreCachedApart)
{
    WriteFile(m_dir / "pop.htm", "<p>intro</p><a name=\"tip\"></a><p>one</p><a name=\"two\"></a>"
                                 "<p>two</p><a name=\"END\"></a><p>after</p>");
    ASSERT_TRUE(open("sample.hcf"));
    Topic tip(m_doc.aFolderURL + "pop.htm#tip", 2000, 0);
    const HelpLink popup('P', tip.nId, Size(), 0, 0, HelpLink::FLAG_TO_END_MARKER);
    // Read plainly first: a popup of the same topic must still run to END.
    EXPECT_EQ(read(&tip), "#30 #30 \"one\"");
    EXPECT_EQ(read(&tip, &popup), "#30 #30 \"one\" ) ) #30 \"two\"");
    EXPECT_EQ(read(&tip), "#30 #30 \"one\"");
    EXPECT_EQ(m_doc.aTopicCache.Count(), 2u);
}

TEST_F(TopicReading, MissingAndUnusablePages)
{
    ASSERT_TRUE(open("sample.hcf"));
    Topic missing(m_doc.aFolderURL + "absent.htm#x", 2001, 0);
    EXPECT_EQ(read(&missing), "error 1");
    ASSERT_FALSE(m_doc.pDebugWindow->GetLines().empty());
    EXPECT_EQ(
        m_doc.pDebugWindow->GetLines().back(),
        HelpDebugWindow::FormatLine(String("Document not found"), m_doc.aFolderURL + "absent.htm"));

    // A page that parses to nothing, and an anchor the page does not have.
    WriteFile(m_dir / "empty.htm", "");
    Topic empty(m_doc.aFolderURL + "empty.htm", 2002, 0);
    EXPECT_EQ(read(&empty), "error 1");
    Topic noAnchor(m_doc.aFolderURL + "intro.htm#nowhere", 2003, 0);
    EXPECT_EQ(read(&noAnchor), "error 1");
    EXPECT_EQ(m_doc.aTopicCache.Count(), 0u); // failures are not cached
}

TEST_F(TopicReading, ArchiveBeforeTheFileSystem)
{
    TempDir other;
    WriteFile(other / "intro.htm", "<p>Aus dem Archiv</p>");
    MakeArchive(m_dir / "zhelp", {other / "intro.htm"});
    ASSERT_TRUE(open("sample.hcf"));
    EXPECT_EQ(read(topic(100)), "#30 \"Aus \" \"dem \" \"Archiv\"");
    // Not in the archive: from the sub-folder on disk.
    EXPECT_NE(read(topic(300)).find("\"Briefe"), std::string::npos);
}

TEST_F(TopicReading, CompiledFormReadsTheSameTopics)
{
    ASSERT_TRUE(open("sample.hcf"));
    const std::string setup = read(topic(200));
    EXPECT_NE(setup.find("\"einrichten: \""), std::string::npos) << setup;
    const std::string whole = read(topic(201));

    ASSERT_TRUE(
        HelpCompiler::CreateHTMLHelpFile(String(m_dir / "sample.hcf"), 7, nullptr, nullptr));
    HelpDocInfo compiled;
    ASSERT_EQ(compiled.ReadHeader(String(m_dir / "sample.qkh"), false), 0);
    int error = -1;
    auto list =
        compiled.pReader->ReadTopic(compiled.pTopicTable->Get(200), &compiled, error, nullptr);
    ASSERT_TRUE(list);
    EXPECT_EQ(Dump(*list), setup);
    list = compiled.pReader->ReadTopic(compiled.pTopicTable->Get(201), &compiled, error, nullptr);
    ASSERT_TRUE(list);
    EXPECT_EQ(Dump(*list), whole);
}

TEST_F(TopicReading, FillCacheKeepsNoTokensForAFailedRecord)
{
    ASSERT_TRUE(open("sample.hcf"));
    // A record that is not in the document-cache list and whose page is
    // missing stays unfilled, so it is tried again.
    HTMLCacheInfo stray(m_doc.aFolderURL + "later.htm");
    EXPECT_FALSE(m_doc.FillCache(&stray));
    EXPECT_EQ(stray.pTokens, nullptr);
    WriteFile(m_dir / "later.htm", "<p>now</p>");
    EXPECT_TRUE(m_doc.FillCache(&stray));
    ASSERT_NE(stray.pTokens, nullptr);
    EXPECT_EQ(Dump(*stray.pTokens), "#30 \"now\" ) )");
}

TEST(HelpStyles, TableOfParagraphStyles)
{
    HelpDocInfo doc;
    struct Case {
        const char* name;
        const char* font;
        FontWeight weight;
        long height, spacing, left;
    };
    const std::string sans = "DejaVu Sans", serif = "DejaVu Serif";
    const Case cases[] = {
        {"HTML_HEADING_1", "sans", WEIGHT_BOLD, 280, 119, 0},
        {"HTML_HEADING_2", "sans", WEIGHT_BOLD, 240, 119, 0},
        {"HTML_HEADING_3", "sans", WEIGHT_BOLD, 200, 119, 0},
        {"HTML_HEADING_6", "sans", WEIGHT_NORMAL, 200, 119, 0},
        {"HTML_STDSTYLE", "serif", WEIGHT_NORMAL, 200, 57, 0},
        {"HTML_PRE", "Courier New", WEIGHT_NORMAL, 200, 57, 570},
        {"HTML_DD1", "sans", WEIGHT_NORMAL, 200, 57, 570},
        {"HTML_DD6", "sans", WEIGHT_NORMAL, 200, 57, 3420},
        {"HTML_DT1", "sans", WEIGHT_BOLD, 200, 57, 0},
        {"HTML_DT3", "sans", WEIGHT_NORMAL, 200, 57, 1140},
        {"HTML_UL3", "sans", WEIGHT_NORMAL, 200, 57, 1710},
        {"HTML_OL2", "sans", WEIGHT_NORMAL, 200, 57, 1140},
    };
    for (const Case& c : cases) {
        const StyleRecord* s = doc.FindHTMLStyle(String(c.name));
        ASSERT_NE(s, nullptr) << c.name;
        const std::string font = c.font == std::string("sans")    ? sans
                                 : c.font == std::string("serif") ? serif
                                                                  : c.font;
        EXPECT_EQ(s->aFontName, font) << c.name;
        EXPECT_EQ(s->eWeight, c.weight) << c.name;
        EXPECT_EQ(s->nHeight, c.height) << c.name;
        EXPECT_EQ(s->nParaSpacing, c.spacing) << c.name;
        EXPECT_EQ(s->nLeftIndent, c.left) << c.name;
        EXPECT_EQ(s->nRightIndent, -1) << c.name;
    }
    for (const char* other : {"html_pre", "HTML_DD7", "HTML_UL4", "HTML_HEADING_7", ""})
        EXPECT_EQ(doc.FindHTMLStyle(String(other)), nullptr) << other;
    // The table is made once: the same record comes back.
    EXPECT_EQ(doc.FindHTMLStyle(String("HTML_PRE")), doc.FindHTMLStyle(String("HTML_PRE")));
}

TEST_F(TopicReading, MemoryTimerDropsTheWordIndexButNotDuringASearch)
{
    // Fires the timer each time the scan lets events run, and notes whether
    // the word index survived every time.
    class FiringMonitor : public SearchMonitor {
    public:
        explicit FiringMonitor(HelpDocInfo& doc) : m_doc(doc) {}
        void SetText(const String&) override {}
        void SetStateCount(uint16_t) override {}
        void NextState() override {}
        void Show() override {}
        bool IsVisible() const override { return true; }
        void Reschedule() override
        {
            m_doc.aMemoryTimer.Timeout();
            m_kept = m_kept && m_doc.pWordIndex != nullptr;
            ++m_fired;
        }
        int m_fired = 0;
        bool m_kept = true;

    private:
        HelpDocInfo& m_doc;
    };

    ASSERT_TRUE(open("sample.hcf"));
    EXPECT_EQ(m_doc.aMemoryTimer.GetTimeout(), 120000u);
    ASSERT_NE(m_doc.GetWordIndex(), nullptr);
    FiringMonitor monitor(m_doc);
    m_doc.StartSearch(String("hilfe"), SearchMode::ALL_TOPICS, /*useIndex=*/false, nullptr,
                      &monitor);
    EXPECT_GT(monitor.m_fired, 0);
    EXPECT_TRUE(monitor.m_kept);
    m_doc.aMemoryTimer.Timeout();
    EXPECT_EQ(m_doc.pWordIndex, nullptr);
    // Made again on next use; the document's end deletes it once.
    EXPECT_NE(m_doc.GetWordIndex(), nullptr);
}

} // namespace
} // namespace qk::test
