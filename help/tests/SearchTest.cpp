// The word index (buckets, words, the file byte by byte, damaged files,
// the stamp) and full-text search over the sample document with and
// without the index, including a cancelled build.
#include "help/HelpDocInfo.h"
#include "help/HelpDocSearch.h"
#include "help/TopicTable.h"
#include "help/fuzz/WordIndexFuzzTarget.h"
#include "help/search/SearchMonitor.h"
#include "help/search/WordIndex.h"
#include "help/tests/HelpTestUtil.h"
#include "platform/tools/Link.h"

#include <gtest/gtest.h>

namespace qk::test {
namespace {

namespace fs = std::filesystem;

std::vector<uint32_t> search(WordIndex& index, const std::string& pattern)
{
    SortedULongs ids;
    index.Search(String(pattern), ids);
    std::vector<uint32_t> out;
    for (uint16_t i = 0; i < ids.Count(); ++i)
        out.push_back(ids[i]);
    return out;
}

TEST(WordIndex, WordsBucketsAndSearch)
{
    TempDir dir;
    WordIndex index(String(dir / "x.enx"));
    EXPECT_FALSE(index.IsValid());
    index.AddWords(String("help helper: helpful, word. word.. 2nd \xC3\xBC"
                          "ber Big"),
                   7);
    index.AddWords(String("help  again"), 3);
    EXPECT_TRUE(index.IsValid());
    EXPECT_EQ(WordIndex::GetIndexId('h'), 7);
    EXPECT_EQ(WordIndex::GetIndexId('B'), 26);
    EXPECT_EQ(WordIndex::GetIndexId('\xC3'), 26);
    EXPECT_TRUE(index.GetIndex(uint16_t(22)).count("word"));
    EXPECT_TRUE(index.GetIndex(uint16_t(22)).count("word."));
    EXPECT_TRUE(index.GetIndex(uint16_t(26)).count("2nd"));
    EXPECT_TRUE(index.GetIndex(uint16_t(26))
                    .count("\xC3\xBC"
                           "ber"));
    EXPECT_EQ(index.GetIndex(uint16_t(7)).at("help"), (std::vector<uint32_t>{3, 7}));

    EXPECT_EQ(search(index, "\\<help\\>"), (std::vector<uint32_t>{3, 7}));
    EXPECT_EQ(search(index, "\\<helpf"), (std::vector<uint32_t>{7}));
    EXPECT_EQ(search(index, "\\<again\\> \\<word\\>"), (std::vector<uint32_t>{3, 7}));
    EXPECT_EQ(search(index, "elpe"), (std::vector<uint32_t>{7})); // no word start: every bucket
    EXPECT_TRUE(search(index, "\\<absent\\>").empty());
}

TEST(WordIndex, FileLayoutRoundTripAndDamage)
{
    TempDir dir;
    const String file(dir / "x.enx");
    {
        WordIndex index(file);
        index.AddWords(String("help"), 7);
        ASSERT_TRUE(index.Store());
    }
    // Magic, 27 positions, 26 empty buckets and bucket 7 holding "help" -> 7.
    const std::string bytes = ReadFile(file);
    ASSERT_EQ(bytes.size(), 4u + 108 + 26 * 2 + (2 + 2 + 4 + 2 + 4));
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x11\x47\x12\x33", 4));
    const uint32_t pos7 = uint8_t(bytes[4 + 28]) | uint8_t(bytes[4 + 29]) << 8;
    EXPECT_EQ(bytes.substr(pos7, 14),
              std::string("\x01\x00\x04\x00help\x01\x00\x07\x00\x00\x00", 14));
    {
        WordIndex again(file);
        EXPECT_TRUE(again.IsValid());
        EXPECT_EQ(search(again, "\\<help\\>"), std::vector<uint32_t>{7});
        again.AddWords(String("more"), 9); // words on disk are kept by Store
        ASSERT_TRUE(again.Store());
    }
    EXPECT_EQ(search(*std::make_unique<WordIndex>(file), "\\<help\\>"), std::vector<uint32_t>{7});

    // A wrong magic is a missing index; Store rewrites it whole.
    WriteFile(file, std::string("\x12\x34\x56\x78garbage", 11));
    WordIndex wrong(file);
    EXPECT_FALSE(wrong.IsValid());
    EXPECT_TRUE(search(wrong, "\\<help\\>").empty());
    wrong.AddWords(String("fresh"), 1);
    ASSERT_TRUE(wrong.Store());
    EXPECT_EQ(ReadFile(file).substr(0, 4), std::string("\x11\x47\x12\x33", 4));

    // A stamp that no longer matches the help file makes the index stale.
    const WordIndexStamp a{1, 2, 3}, b{1, 2, 4};
    {
        WordIndex stamped(file, a);
        stamped.AddWords(String("x"), 1);
        ASSERT_TRUE(stamped.Store());
    }
    EXPECT_TRUE(WordIndex(file, a).IsValid());
    EXPECT_FALSE(WordIndex(file, b).IsValid());
    EXPECT_TRUE(WordIndex(file).IsValid()); // readers that ignore the stamp still read it

    // The per-user folder is made when it is missing.
    WordIndex fresh(String(dir / "new/sub/x.dex"));
    fresh.AddWords(String("a"), 1);
    EXPECT_TRUE(fresh.Store());
    EXPECT_TRUE(WordIndex(String(dir / "new/sub/x.dex")).IsValid());
}

TEST(WordIndex, FuzzHarnessReadsEveryWordOfAnImage)
{
    const std::string valid = ReadFile(QK_TEST_SRC_DIR "/../fuzz/wordindex-corpus/valid.idx");
    ASSERT_FALSE(valid.empty());
    EXPECT_EQ(WordIndexFuzzOne(reinterpret_cast<const uint8_t*>(valid.data()), valid.size()), 3u);
}

// A monitor that hides itself (the user's cancel) after `pages` pages.
class CancellingMonitor : public SearchMonitor {
public:
    explicit CancellingMonitor(int pages) : m_left(pages) {}
    void SetText(const String& t) override { text = t; }
    void SetStateCount(uint16_t n) override { count = n; }
    void NextState() override
    {
        if (--m_left <= 0)
            m_visible = false;
    }
    void Show() override { m_visible = true; }
    bool IsVisible() const override { return m_visible; }
    String text;
    uint16_t count = 0;

private:
    int m_left;
    bool m_visible = false;
};

class DocSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CopySample(dir.Path());
        WriteFile(dir / "print.htm", "<html><body><h1>Drucken</h1><p>Seite einrichten: R\xE4nder, "
                                     "Papier.</p></body></html>");
        ASSERT_EQ(doc.ReadHeader(String(dir / "sample.hcf"), false), 0);
        // The per-user config folder is shared by the tests of this process.
        fs::remove(GetWordIndexFileName(doc).c_str());
    }
    std::vector<uint32_t> run(const std::string& text, SearchMode mode, bool useIndex,
                              SearchMonitor* monitor = nullptr)
    {
        calls.clear();
        const Link found([this](void* arg) {
            calls.push_back(uint32_t(reinterpret_cast<uintptr_t>(arg)));
            return 0L;
        });
        doc.StartSearch(String(text), mode, useIndex, &found, monitor);
        return doc.aSearchResults;
    }

    TempDir dir;
    HelpDocInfo doc;
    std::vector<uint32_t> calls;
};

TEST_F(DocSearchTest, ScanAndIndexFindTheSameTopicsInTitleOrder)
{
    const std::vector<uint32_t> scan = run("papier anrede", SearchMode::ALL_TOPICS, false);
    EXPECT_EQ(scan, (std::vector<uint32_t>{300, 201})); // "Briefe schreiben" before "Drucken"
    EXPECT_EQ(calls.size(), 2u);

    const String indexFile = GetWordIndexFileName(doc);
    EXPECT_TRUE(indexFile.ends_with(".dex"));
    EXPECT_FALSE(fs::exists(indexFile.c_str()));
    EXPECT_EQ(run("papier anrede", SearchMode::ALL_TOPICS, true),
              scan); // builds and stores the index
    EXPECT_TRUE(fs::exists(indexFile.c_str()));
    EXPECT_EQ(calls.size(), 2u);
    // Umlauts from the windows-1252 page are found through the index.
    EXPECT_EQ(run("r\xC3\xA4nder", SearchMode::ALL_TOPICS, true), std::vector<uint32_t>{201});

    // A second document object reads the stored index without building it.
    HelpDocInfo other;
    ASSERT_EQ(other.ReadHeader(String(dir / "sample.hcf"), false), 0);
    EXPECT_TRUE(other.GetWordIndex()->IsValid());
    // Previous results narrow the next search.
    EXPECT_EQ(run("willkommen", SearchMode::PREVIOUS_RESULTS, false), std::vector<uint32_t>{});
    run("papier anrede", SearchMode::ALL_TOPICS, false);
    EXPECT_EQ(run("anrede", SearchMode::PREVIOUS_RESULTS, false), std::vector<uint32_t>{300});
}

TEST_F(DocSearchTest, CancelledBuildLeavesNoIndex)
{
    CancellingMonitor monitor(1);
    run("papier", SearchMode::ALL_TOPICS, true, &monitor);
    EXPECT_EQ(monitor.text, "Building the search index...");
    EXPECT_GT(monitor.count, 1u);
    EXPECT_EQ(doc.pWordIndex, nullptr);
    EXPECT_FALSE(fs::exists(GetWordIndexFileName(doc).c_str()));
    EXPECT_TRUE(doc.aSearchResults.empty());
    // A cancelled scan keeps the hits found before the cancel.
    WriteFile(dir / "intro.htm", "<p>papier</p>");
    CancellingMonitor scanMonitor(1);
    run("papier", SearchMode::ALL_TOPICS, false, &scanMonitor);
    EXPECT_EQ(doc.aSearchResults, std::vector<uint32_t>{100});
}

TEST_F(DocSearchTest, CurrentTopicBuildRunsUnderTheMonitor)
{
    ASSERT_NE(doc.pTopicTable->Seek(300), nullptr);
    // The index is missing: the build scans every page and can be cancelled.
    CancellingMonitor monitor(1);
    run("anrede", SearchMode::CURRENT_TOPIC, true, &monitor);
    EXPECT_EQ(monitor.text, "Building the search index...");
    EXPECT_GT(monitor.count, 1u);
    EXPECT_FALSE(monitor.IsVisible());
    EXPECT_EQ(doc.pWordIndex, nullptr);
    EXPECT_FALSE(fs::exists(GetWordIndexFileName(doc).c_str()));
    EXPECT_TRUE(doc.aSearchResults.empty());
    EXPECT_TRUE(calls.empty());

    // Not cancelled: the build completes, is stored and answers the search.
    CancellingMonitor patient(1000);
    EXPECT_EQ(run("anrede", SearchMode::CURRENT_TOPIC, true, &patient), std::vector<uint32_t>{300});
    EXPECT_EQ(patient.count, monitor.count);
    EXPECT_TRUE(fs::exists(GetWordIndexFileName(doc).c_str()));

    // With a valid index the current topic is one page: no monitor is shown.
    CancellingMonitor unused(1000);
    EXPECT_EQ(run("anrede", SearchMode::CURRENT_TOPIC, true, &unused), std::vector<uint32_t>{300});
    EXPECT_TRUE(unused.text.empty());
    EXPECT_FALSE(unused.IsVisible());
}

TEST_F(DocSearchTest, TitleOrderWithoutRegardToCase)
{
    std::vector<uint32_t> ids;
    for (uint32_t id : {300u, 100u, 201u, 200u})
        AddTopicIdOrderedByTitle(&doc, id, ids);
    // Briefe schreiben, Drucken (200), Drucken (201, equal title after), Einführung.
    EXPECT_EQ(ids, (std::vector<uint32_t>{300, 201, 200, 100}));
}

} // namespace
} // namespace qk::test
