// Real HTML that nobody here wrote: the HTML reference manual Debian ships
// with libgsf-1-dev, wrapped into a help file by data/html-manual-to-hcf.
// It must compile, every page must parse into tokens, and it must be
// searchable with and without the word index.
#include "help/HelpDocInfo.h"
#include "help/HelpDocSearch.h"
#include "help/TopicTable.h"
#include "help/base/HelpKeywordList.h"
#include "help/compiler/HelpCompiler.h"
#include "help/parser/HelpHTMLParser.h"
#include "help/search/SearchMonitor.h"
#include "help/tests/HelpTestUtil.h"

#include <gtest/gtest.h>

namespace qk::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* MANUAL = "/usr/share/doc/libgsf-1-dev/html/gsf";

TEST(RealManual, CompilesParsesAndSearches)
{
    if (!fs::is_directory(MANUAL))
        GTEST_SKIP() << MANUAL << " is missing: scripts/setup installs libgsf-1-dev";
    TempDir dir;
    fs::copy(MANUAL, dir.Path(), fs::copy_options::recursive);
    std::string out;
    const ProgramResult run =
        RunProgram({"/usr/bin/python3", QK_TEST_SRC_DIR "/data/html-manual-to-hcf", dir.Path(),
                    "GSF Reference"});
    ASSERT_EQ(run.exitCode, 0) << run.error;
    out = run.output;
    const size_t pages = std::stoul(out);
    ASSERT_GT(pages, 10u);

    ASSERT_TRUE(HelpCompiler::CreateHTMLHelpFile(String(dir / "manual.hcf"), 1, nullptr, nullptr));
    HelpDocInfo doc;
    ASSERT_EQ(doc.ReadHeader(String(dir / "manual.qkh"), false), 0);
    ASSERT_GE(doc.pTopicTable->Count(), pages);
    ASSERT_NE(doc.GetKeywordList(), nullptr);
    EXPECT_GT(doc.GetKeywordList()->Count(), 20u); // gtk-doc section headings

    // Every page parses, and gives visible tokens.
    size_t tokens = 0;
    for (const auto& [id, topic] : doc.pTopicTable->Entries()) {
        if (!topic->nFromFile || id > pages)
            continue;
        auto stream = doc.CreateRemoteStream(topic->aURL);
        ASSERT_NE(stream, nullptr) << topic->aURL;
        HelpTokenList list;
        HelpHTMLParser parser(*stream, 1);
        parser.pTokenList = &list;
        parser.pDocInfo = &doc;
        parser.aBaseURL = topic->aURL;
        parser.nTopicId = id;
        ASSERT_EQ(parser.CallParser(), 0) << topic->aURL;
        EXPECT_FALSE(list.IsEmpty()) << topic->aURL;
        tokens += list.Count();
    }
    EXPECT_GT(tokens, 1000u);

    // "GsfInfile" is documented on a page of its own; both ways find it.
    fs::remove(GetWordIndexFileName(doc).c_str());
    doc.StartSearch(String("gsfinfile"), SearchMode::ALL_TOPICS, false, nullptr);
    const std::vector<uint32_t> scan = doc.aSearchResults;
    ASSERT_FALSE(scan.empty());
    doc.StartSearch(String("gsfinfile"), SearchMode::ALL_TOPICS, true, nullptr);
    EXPECT_EQ(std::set<uint32_t>(doc.aSearchResults.begin(), doc.aSearchResults.end()),
              std::set<uint32_t>(scan.begin(), scan.end()));
    EXPECT_TRUE(fs::exists(GetWordIndexFileName(doc).c_str()));
}

} // namespace
} // namespace qk::test
