// The help compiler: the sample document compiled and read back against its
// configuration form, progress calls, the log, recompiling with extra
// infos, and failures that must leave no output behind.
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/TopicTable.h"
#include "help/base/HelpKeywordList.h"
#include "help/base/HelpURL.h"
#include "help/compiler/HelpCompiler.h"
#include "help/tests/HelpTestUtil.h"
#include "platform/tools/Link.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sys/stat.h>

namespace qk::test {
namespace {

namespace fs = std::filesystem;

// Topics made at run time get ids from a process-wide counter, which
// differ between two reads; so topics are keyed by URL, with their id only
// when the file lists them, and keywords name the URLs of their topics.
struct Snapshot {
    std::map<std::string, std::pair<uint32_t, std::string>> topics; // URL -> file id or 0, title
    std::map<std::string, std::set<std::string>> keywords;
    std::vector<std::pair<std::string, std::string>> switches;
    std::vector<std::string> cache;
    std::string title, copyright;
    uint16_t language = 0;
};

Snapshot snapshot(const std::string& file)
{
    HelpDocInfo doc;
    EXPECT_EQ(doc.ReadHeader(String(file), false), 0) << file;
    Snapshot s;
    if (!doc.pTopicTable)
        return s;
    for (const auto& [id, t] : doc.pTopicTable->Entries())
        s.topics[t->aURL] = {t->nFromFile ? id : 0, doc.GetTitle(t)};
    if (HelpKeywordList* k = doc.GetKeywordList())
        for (size_t i = 0; i < k->Count(); ++i)
            for (uint32_t id : (*k)[i].aIds)
                s.keywords[(*k)[i].aText].insert(doc.pTopicTable->Get(id)->aURL);
    for (const auto& sw : doc.aSwitches)
        s.switches.emplace_back(sw->aName, sw->aValue);
    for (size_t i = 0; i < doc.aDocumentCache.Count(); ++i)
        s.cache.push_back(doc.aDocumentCache.GetObject(i)->aURL);
    s.title = doc.aTitle;
    s.copyright = doc.aCopyright;
    s.language = doc.nLanguage;
    return s;
}

// The error boxes a compile shows, answered at once: (kind, text).
std::vector<std::pair<MessBoxKind, std::string>> g_errors;
class ErrorBoxSink : public InteractionSink {
public:
    short ExecuteDialog(Dialog&) override { return RET_CANCEL; }
    short ExecuteMessBox(MessBox& box) override
    {
        g_errors.emplace_back(box.GetKind(), box.GetMessText());
        return RET_OK;
    }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
};
bool startsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

class CompilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CopySample(dir.Path());
        g_errors.clear();
        InteractionSink::Set(std::make_unique<ErrorBoxSink>());
    }
    void TearDown() override { InteractionSink::Set(nullptr); }

    TempDir dir;
};

TEST_F(CompilerTest, CompiledSampleReadsBackLikeItsConfigurationForm)
{
    std::vector<std::pair<std::string, uint16_t>> calls;
    uint16_t total = 0;
    const Link progress([&](void* arg) {
        auto* info = static_cast<CreateQKHCallbackInfo*>(arg);
        calls.emplace_back(info->aText, info->nCurrent);
        total = info->nTotal;
        return 0L;
    });
    const Snapshot ini = snapshot(dir / "sample.hcf");
    ASSERT_TRUE(
        HelpCompiler::CreateHTMLHelpFile(String(dir / "sample.hcf"), 7, &progress, nullptr));
    EXPECT_FALSE(fs::exists(dir / "sample.qk_"));
    EXPECT_FALSE(fs::exists(dir / "sample.log")); // a progress link means no log
    const Snapshot bin = snapshot(dir / "sample.qkh");

    // The same topics; ones made at run time are written with their id and
    // so come from the file afterwards.
    ASSERT_EQ(bin.topics.size(), ini.topics.size());
    for (const auto& [url, topic] : ini.topics) {
        ASSERT_TRUE(bin.topics.count(url)) << url;
        if (topic.first) {
            EXPECT_EQ(bin.topics.at(url).first, topic.first) << url;
        }
        EXPECT_EQ(bin.topics.at(url).second, topic.second) << url;
    }
    EXPECT_EQ(bin.switches, ini.switches);
    EXPECT_EQ(bin.cache, ini.cache);
    EXPECT_EQ(bin.title, ini.title);
    EXPECT_EQ(bin.copyright, ini.copyright);
    EXPECT_EQ(bin.language, ini.language);
    // Every keyword of the file stays; the pages' headings add theirs.
    for (const auto& [text, ids] : ini.keywords) {
        ASSERT_TRUE(bin.keywords.count(text)) << text;
        EXPECT_EQ(bin.keywords.at(text), ids) << text;
    }
    EXPECT_TRUE(bin.keywords.count("Briefe schreiben"));

    // One first call, then one per page, numbered from 1.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), std::make_pair(std::string(), uint16_t(0)));
    EXPECT_EQ(size_t(total), calls.size() - 1);
    EXPECT_EQ(calls.back().second, total);

    // The header: version 309, the version number passed, a URL index.
    HelpDocReader reader{String(dir / "sample.qkh")};
    HelpDocInfo doc;
    ASSERT_EQ(doc.ReadHeader(String(dir / "sample.qkh"), true), 0);
    EXPECT_EQ(doc.pReader->GetVersionNumber(), 7);
    EXPECT_TRUE(doc.pReader->IsUpgradable());
    const std::string bytes = ReadFile(dir / "sample.qkh");
    ASSERT_GT(bytes.size(), 10u);
    EXPECT_EQ(bytes.substr(0, 10), std::string("QkHelp\x35\x01\0\0", 10));
}

TEST_F(CompilerTest, TopicsOutsideTheFolderKeepTheirURLs)
{
    // A help file in book/ naming a page of a sibling folder and a remote
    // page: both keep their URLs in the compiled file, and the page loads.
    fs::create_directories(dir / "book");
    WriteFile(dir / "book/outside.hcf",
              ";QKH\n[Main]\nIndex=1\nTitle=Outside\nLanguage=1031\n[HelpIds]\n"
              "1=../intro.htm\n2=../xwriter/letter.htm#top\n3=http://127.0.0.1:9/remote.htm\n");
    const Link progress([](void*) { return 0L; });
    const Snapshot ini = snapshot(dir / "book/outside.hcf");
    ASSERT_TRUE(
        HelpCompiler::CreateHTMLHelpFile(String(dir / "book/outside.hcf"), 0, &progress, nullptr));
    const Snapshot bin = snapshot(dir / "book/outside.qkh");
    ASSERT_EQ(bin.topics.size(), ini.topics.size());
    for (const auto& [url, topic] : ini.topics)
        EXPECT_EQ(bin.topics.count(url), 1u) << url;
    const std::string base = *HelpURL::FromPath(dir.Path());
    EXPECT_EQ(bin.topics.count(base + "/intro.htm"), 1u);
    EXPECT_EQ(bin.topics.count(base + "/xwriter/letter.htm#top"), 1u);
    EXPECT_EQ(bin.topics.count("http://127.0.0.1:9/remote.htm"), 1u);

    HelpDocInfo doc;
    ASSERT_EQ(doc.ReadHeader(String(dir / "book/outside.qkh"), false), 0);
    int error = 0;
    EXPECT_TRUE(doc.pReader->ReadTopic(doc.pTopicTable->Get(1), &doc, error, nullptr));
}

TEST_F(CompilerTest, LogWithoutProgressLink)
{
    // A stray end tag is named in the log (and hides nothing).
    std::string page = ReadFile(dir / "print.htm");
    page.insert(page.find("<h2>"), "</default>");
    WriteFile(dir / "print.htm", page);
    ASSERT_TRUE(HelpCompiler::CreateHTMLHelpFile(String(dir / "sample.hcf"), 0, nullptr, nullptr));
    const std::string log = ReadFile(dir / "sample.log");
    EXPECT_EQ(log.rfind("Scanning HCF:                 ", 0), 0u) << log;
    EXPECT_NE(log.find("Scanning document:            file://"), std::string::npos);
    EXPECT_NE(log.find("No Title:                     "), std::string::npos);
    EXPECT_NE(log.find("Case or default end without Switch:</default>"), std::string::npos) << log;
    HelpDocInfo doc;
    ASSERT_EQ(doc.ReadHeader(String(dir / "sample.qkh"), true), 0);
    EXPECT_EQ(doc.pReader->GetVersionNumber(), 0); // 0 passed: none, whatever [Main] says
}

TEST_F(CompilerTest, RecompilingAppliesExtraInfos)
{
    ASSERT_TRUE(HelpCompiler::CreateHTMLHelpFile(String(dir / "sample.hcf"), 7, nullptr, nullptr));
    WriteFile(dir / "sample.hcx",
              "[Update]\nTitle=New "
              "Title\nIndex=400\n[HelpIds]\n400=xwriter/letter.htm#top\n100=print.htm\n");
    ASSERT_TRUE(HelpCompiler::CreateHTMLHelpFile(String(dir / "sample.qkh"), 0, nullptr, nullptr));
    HelpDocInfo doc;
    ASSERT_EQ(doc.ReadHeader(String(dir / "sample.qkh"), false), 0);
    EXPECT_EQ(doc.aTitle, "New Title");
    Topic* added = doc.pTopicTable->Get(400);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->aURL.ends_with("/xwriter/letter.htm#top"));
    EXPECT_TRUE(doc.pTopicTable->Get(100)->aURL.ends_with("/print.htm")); // a replaced topic
    ASSERT_NE(doc.pMainTopic, nullptr);
    EXPECT_EQ(doc.pMainTopic->nId, 400u);
    EXPECT_EQ(doc.pReader->GetVersionNumber(), 7); // the input's own when 0 is passed
}

TEST_F(CompilerTest, FailuresLeaveNoOutput)
{
    // No language.
    std::string hcf = ReadFile(dir / "sample.hcf");
    hcf.replace(hcf.find("Language=1031"), 13, "Language=49");
    WriteFile(dir / "nolang.hcf", hcf);
    EXPECT_FALSE(HelpCompiler::CreateHTMLHelpFile(String(dir / "nolang.hcf"), 0, nullptr, nullptr));
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_EQ(g_errors[0].second, "No language!");
    EXPECT_FALSE(fs::exists(dir / "nolang.qkh"));
    EXPECT_FALSE(fs::exists(dir / "nolang.qk_"));
    EXPECT_NE(ReadFile(dir / "nolang.log").find("NO LANGUAGE"), std::string::npos);

    // Missing input.
    g_errors.clear();
    EXPECT_FALSE(HelpCompiler::CreateHTMLHelpFile(String(dir / "absent.hcf"), 0, nullptr, nullptr));
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_EQ(g_errors[0].first, MessBoxKind::Error);
    EXPECT_TRUE(startsWith(g_errors[0].second, "Cannot read "));
    EXPECT_NE(g_errors[0].second.find(dir / "absent.hcf"), std::string::npos);

    // A folder that cannot be written (skipped when running as root).
    if (geteuid() != 0) {
        g_errors.clear();
        chmod(dir.Path().c_str(), 0555);
        EXPECT_FALSE(
            HelpCompiler::CreateHTMLHelpFile(String(dir / "sample.hcf"), 0, nullptr, nullptr));
        chmod(dir.Path().c_str(), 0755);
        ASSERT_EQ(g_errors.size(), 1u);
        EXPECT_TRUE(startsWith(g_errors[0].second, "Cannot write "));
    }
    // An existing result that is a folder: nothing replaces it.
    g_errors.clear();
    fs::create_directory(dir / "sample.qkh");
    EXPECT_FALSE(HelpCompiler::CreateHTMLHelpFile(String(dir / "sample.hcf"), 0, nullptr, nullptr));
    EXPECT_EQ(g_errors.size(), 1u);
    EXPECT_TRUE(fs::is_directory(dir / "sample.qkh"));
    EXPECT_FALSE(fs::exists(dir / "sample.qk_"));
}

} // namespace
} // namespace qk::test
