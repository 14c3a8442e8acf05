// The help configuration file form: header, topics, titles, keywords,
// switches, cache list, debug lines; ReadHeader results; document streams.
#include "help/tests/HelpTestUtil.h"

#include "help/HelpDebugWindow.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/HelpRemote.h"
#include "help/TopicTable.h"
#include "help/base/HelpKeywordList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace qk {
namespace {

using test::TempDir;
using test::WriteFile;

// Each test gets a fresh help home in m_home and its own copy of the sample files in m_dir, so
// files one test writes (lower.hcf, large.hcf, zhelp.ini, the zhelp archive) are never seen by
// another.
class ConfigForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetHelpEnvironment(m_home.Path());
        test::CopySample(m_dir.Path());
    }
    // file() joins a name onto the sample copy; folderURL() is that folder as a file URL with a
    // trailing slash, the prefix every expected topic URL is built from, e.g. folderURL() +
    // "intro.htm".
    std::string file(const std::string& name) const { return m_dir / name; }
    std::string folderURL() const { return "file://" + m_dir.Path() + "/"; }

    TempDir m_home;
    TempDir m_dir;
};

TEST_F(ConfigForm, SampleOpensWithAllItsParts)
{
    HelpDocInfo doc;
    // Created before ReadHeader so the lines about skipped ids, read from pDebugWindow below, are
    // recorded during the read.
    doc.CreateDebugWindow(false);
    ASSERT_EQ(doc.ReadHeader(String(file("sample.hcf")), false), 0);

    EXPECT_EQ(doc.aFolderURL, folderURL());
    EXPECT_EQ(doc.aFileURL, folderURL() + "sample.hcf");
    EXPECT_EQ(doc.aTitle, "Sample Help");
    EXPECT_EQ(doc.aCopyright, "© Example Authors"); // cp1252 in the file
    EXPECT_EQ(doc.nLanguage, 1031);
    EXPECT_EQ(doc.nHelpTreeMode, 1u);
    EXPECT_TRUE(doc.HasFlag(HelpDocInfo::FLAG_DYNAMIC_PROGRAM_SWITCH));
    EXPECT_EQ(doc.pReader->GetVersionNumber(), 7);
    EXPECT_TRUE(doc.pReader->IsUpgradable());

    // Topics: key 0, a non-number and a repeated id are skipped and logged.
    TopicTable& t = *doc.pTopicTable;
    // Only the ids the HelpIds section lists, so nFromFile is 1 for each; 200 and 201 are separate
    // topics although both point into print.htm, one with an anchor.
    const std::pair<uint32_t, const char*> expected[] = {{100, "intro.htm"},
                                                         {200, "print.htm#setup"},
                                                         {201, "print.htm"},
                                                         {300, "xwriter/letter.htm"}};
    for (auto [id, rel] : expected) {
        ASSERT_NE(t.Get(id), nullptr) << id;
        EXPECT_EQ(t.Get(id)->aURL, folderURL() + rel);
        EXPECT_EQ(t.Get(id)->nFromFile, 1);
    }
    EXPECT_EQ(doc.pMainTopic, t.Get(100));
    EXPECT_EQ(t.Get(100)->aTitle, "Einführung");
    EXPECT_EQ(t.Get(300)->aTitle, "Briefe schreiben");
    EXPECT_TRUE(t.IsURLIndexValid());
    // Each log line is a message padded to 30 characters followed by the offending key, so
    // substr(30) yields "0", "abc" and the repeated "100".
    const auto& log = doc.pDebugWindow->GetLines();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].substr(0, 14), "Ungueltige ID:");
    EXPECT_EQ(log[0].substr(30), "0");
    EXPECT_EQ(log[1].substr(30), "abc");
    EXPECT_EQ(log[2].substr(0, 12), "Doppelte ID:");
    EXPECT_EQ(log[2].substr(30), "100");

    // An anchored topic without a title shows its page's title.
    EXPECT_EQ(doc.GetTitle(t.Get(200)), "Drucken");

    // Keywords: cp1252 names, merged without regard to case, trimmed, and a
    // page no HelpIds entry lists becomes a run-time topic.
    HelpKeywordList* kw = doc.GetKeywordList();
    ASSERT_NE(kw, nullptr);
    ASSERT_EQ(kw->Count(), 4u);
    // Looked up in upper case to show the match ignores case; the ids are expected in this stored
    // order, 201 before 200.
    EXPECT_EQ(kw->FindKeyword(String("DRUCKEN"))->aIds, (std::vector<uint32_t>{201, 200}));
    EXPECT_EQ(kw->FindKeyword(String("Grüße"))->aIds, (std::vector<uint32_t>{300}));
    EXPECT_EQ(kw->FindKeyword(String("Einführung"))->aIds, (std::vector<uint32_t>{100}));
    const HelpKeyword* index = kw->FindKeyword(String("Index"));
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->aIds.size(), 1u);
    const Topic* extra = t.Get(index->aIds[0]);
    EXPECT_EQ(extra->aURL, folderURL() + "extra.htm");
    EXPECT_EQ(extra->nFromFile, 0);

    ASSERT_EQ(doc.aSwitches.size(), 2u);
    EXPECT_EQ(doc.aSwitches[0]->aName, "System");
    EXPECT_EQ(doc.aSwitches[1]->aValue, "default");
    // With capacity 10, both records of the sample fit and are kept.
    ASSERT_EQ(doc.aDocumentCache.Count(), 2u); // newest record first
    EXPECT_EQ(doc.aDocumentCache.GetObject(0)->aURL, folderURL() + "intro.htm");
    EXPECT_EQ(doc.aDocumentCache.GetObject(1)->aURL, folderURL() + "common/header.htm");
    EXPECT_EQ(doc.aTopicCache.GetCapacity(), 10);
    // The legacy name is home/sample.cfg; the current one only has its prefix and total length
    // checked, which fixes an eight-character part between "sample-" and ".cfg".
    EXPECT_EQ(doc.GetLegacyConfigName(), m_home / "sample.cfg");
    const std::string cfg = doc.GetConfigName();
    EXPECT_EQ(cfg.rfind(m_home / "sample-", 0), 0u) << cfg;
    EXPECT_EQ(cfg.size(), (m_home / "sample-12345678.cfg").size()) << cfg;
}

// Expected ReadHeader codes: 0 for a readable form, 1 for a missing file, 2 for a file that is not
// this form. The ";qkh" marker is accepted in lower case, and a file with an empty HelpIds section
// only passes when just the header is asked for.
TEST_F(ConfigForm, ReadHeaderResults)
{
    WriteFile(file("lower.hcf"), ";qkh\n[Main]\nTitle=Lower\nLanguage=0\n[HelpIds]\n1=a.htm\n");
    WriteFile(file("noids.hcf"), ";QKH\n[Main]\nTitle=Only a header\n[HelpIds]\n");
    WriteFile(file("text.txt"), "hello world");
    WriteFile(file("empty.hcf"), "");
    WriteFile(file("short.hcf"), ";QK");
    struct Case {
        const char* name;
        bool headerOnly;
        int result;
    };
    const Case cases[] = {
        {"sample.hcf", false, 0}, {"lower.hcf", false, 0}, {"missing.hcf", false, 1},
        {"text.txt", false, 2},   {"empty.hcf", false, 2}, {"short.hcf", false, 2},
        {"noids.hcf", false, 2},  {"noids.hcf", true, 0},
    };
    for (const Case& c : cases) {
        HelpDocInfo doc;
        EXPECT_EQ(doc.ReadHeader(String(file(c.name)), c.headerOnly), c.result) << c.name;
    }
    HelpDocInfo lower;
    ASSERT_EQ(lower.ReadHeader(String(file("lower.hcf")), false), 0);
    // Language=0 is read but leaves the language at LANGUAGE_UNSET.
    EXPECT_EQ(lower.nLanguage, HelpDocInfo::LANGUAGE_UNSET); // Language=0 keeps it unset
    EXPECT_EQ(lower.aTitle, "Lower");
    // lower.hcf has no Index line, so there is no main topic.
    EXPECT_EQ(lower.pMainTopic, nullptr);
}

// Sizes that once froze the viewer: 65,535 titles, 40,000 empty groups,
// 200,000 ";" in a keyword line, a keyword naming every page and 65,533
// keywords given in falling order. A structural check; speed is measured by
// the benchmarks.
TEST_F(ConfigForm, LargeFilesOpenWithEveryPart)
{
    // Names such as "p00042.htm"; the 16-byte buffer holds the longest, "p65535.htm", with its
    // terminator.
    auto page = [](unsigned i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%05u.htm", i);
        return std::string(name);
    };
    std::string text = ";QKH\n[Main]\nIndex=1\n[HelpIds]\n";
    for (unsigned i = 1; i <= 65535; ++i)
        text.append(std::to_string(i)).append("=").append(page(i)).append("\n");
    text += "[Titles]\n";
    for (unsigned i = 1; i <= 65535; ++i)
        text.append(std::to_string(i)).append("=T ").append(std::to_string(i)).append("\n");
    for (unsigned i = 0; i < 40000; ++i)
        text.append("[G").append(std::to_string(i)).append("]\n");
    // The "semicolons" line names no page and is dropped; "all" names every one of the 65,535
    // pages.
    text += "[Keywords]\nsemicolons=" + std::string(200000, ';') + "\nall=";
    for (unsigned i = 1; i <= 65535; ++i)
        text.append(page(i)).append(";");
    text += "\n";
    // 65,533 keywords in falling order; with "all" that makes the 65,534 counted below. The loop
    // ends when i reaches 0 because the test i >= 1 then fails.
    for (unsigned i = 65533; i >= 1; --i)
        text.append("k").append(std::to_string(i)).append("=").append(page(i)).append("\n");
    WriteFile(file("large.hcf"), text);

    HelpDocInfo doc;
    ASSERT_EQ(doc.ReadHeader(String(file("large.hcf")), false), 0);
    TopicTable& t = *doc.pTopicTable;
    EXPECT_EQ(t.Count(), 65535u);
    ASSERT_NE(t.Get(65535), nullptr);
    EXPECT_EQ(t.Get(65535)->aTitle, "T 65535");
    EXPECT_EQ(doc.pMainTopic, t.Get(1));
    HelpKeywordList* kw = doc.GetKeywordList();
    ASSERT_NE(kw, nullptr);
    ASSERT_EQ(kw->Count(), 65534u); // "semicolons" names no page
    const HelpKeyword* all = kw->FindKeyword(String("ALL"));
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->aIds.size(), 65535u);
    EXPECT_EQ(all->aIds.front(), 1u);
    EXPECT_EQ(all->aIds.back(), 65535u);
    ASSERT_NE(kw->FindKeyword(String("k65533")), nullptr);
    EXPECT_EQ(kw->FindKeyword(String("k65533"))->aIds, std::vector<uint32_t>{65533});
    EXPECT_EQ(kw->FindKeyword(String("semicolons")), nullptr);
    // Each entry after the first must be found again through SeekEntry with its own text, which
    // checks the list stays searchable after the falling-order input.
    for (size_t i = 1; i < kw->Count(); ++i)
        ASSERT_TRUE(kw->SeekEntry((*kw)[i].aText)) << (*kw)[i].aText;
}

TEST_F(ConfigForm, DisableCachesInHelpIni)
{
    // The same sample otherwise gives a topic cache of 10 and two document cache records; this ini
    // turns both off.
    WriteFile(m_home / "zhelp.ini", "[Debug]\nDisableCaches=true\n");
    HelpDocInfo doc;
    ASSERT_EQ(doc.ReadHeader(String(file("sample.hcf")), false), 0);
    EXPECT_EQ(doc.aTopicCache.GetCapacity(), 0);
    EXPECT_EQ(doc.aDocumentCache.Count(), 0u);
}

TEST_F(ConfigForm, SwitchesAndProgramFolder)
{
    HelpDocInfo doc;
    ASSERT_EQ(doc.ReadHeader(String(file("sample.hcf")), false), 0);
    // The switch is stored as "System"; the lookup ignores case, and an unknown name gives an
    // empty string rather than failing.
    EXPECT_EQ(doc.FindSwitchValue(String("system")), "UNIX");
    EXPECT_EQ(doc.FindSwitchValue(String("nothing")), "");

    // A page under xwriter/ sets Program to "writer". Pages under common/, VELLUSER/ or the folder
    // root, and any URL outside the folder, leave it as it was.
    doc.CheckDynProgramSwitch(String(folderURL() + "xwriter/letter.htm"));
    EXPECT_EQ(doc.FindSwitchValue(String("Program")), "writer");
    for (const char* rel : {"common/a.htm", "VELLUSER/a.htm", "intro.htm"}) {
        doc.CheckDynProgramSwitch(String(folderURL() + rel));
        EXPECT_EQ(doc.FindSwitchValue(String("Program")), "writer") << rel;
    }
    doc.CheckDynProgramSwitch(String("file:///elsewhere/xcalc/a.htm"));
    EXPECT_EQ(doc.FindSwitchValue(String("Program")), "writer");
    // With the dynamic switch flag cleared, even a page under xcalc/ changes nothing.
    doc.SetFlag(HelpDocInfo::FLAG_DYNAMIC_PROGRAM_SWITCH, false);
    doc.CheckDynProgramSwitch(String(folderURL() + "xcalc/a.htm"));
    EXPECT_EQ(doc.FindSwitchValue(String("Program")), "writer");

    // No "System" switch and no help ini value: "UNIX", kept as a switch.
    HelpDocInfo bare;
    // The first lookup adds a System switch holding "UNIX"; the second finds it, so the count
    // stays at 1 rather than growing.
    EXPECT_EQ(bare.FindSwitchValue(String("SYSTEM")), "UNIX");
    EXPECT_EQ(bare.aSwitches.size(), 1u);
    EXPECT_EQ(bare.FindSwitchValue(String("System")), "UNIX");
    EXPECT_EQ(bare.aSwitches.size(), 1u);
}

TEST_F(ConfigForm, StreamsComeFromArchiveThenFiles)
{
    // The archive holds its own intro.htm; print.htm only exists as a file.
    TempDir src;
    // An intro.htm inside the archive made in the sample folder, with text that differs from the
    // intro.htm file next to it, shows which source a stream came from.
    WriteFile(src / "intro.htm", "FROM ARCHIVE");
    test::MakeArchive(file("zhelp"), {src / "intro.htm"});
    TempDir other;
    WriteFile(other / "intro.htm", "OTHER FOLDER");

    HelpDocInfo doc;
    ASSERT_EQ(doc.ReadHeader(String(file("sample.hcf")), false), 0);
    ASSERT_NE(doc.pArchive, nullptr);
    // Reads until Read returns 0; a null stream gives an empty string, so the checks below still
    // compare text.
    auto readAll = [](std::unique_ptr<QkStream> s) {
        std::string text;
        char buf[256];
        size_t n = 0;
        while (s && (n = s->Read(buf, sizeof(buf))) > 0)
            text.append(buf, n);
        return text;
    };
    // intro.htm comes from the archive although a file of that name exists; print.htm, which is
    // not in the archive, falls back to the file; a URL in another folder is read from its file,
    // and a page found in neither gives nullptr.
    EXPECT_EQ(readAll(doc.CreateRemoteStream(String(folderURL() + "intro.htm"))), "FROM ARCHIVE");
    EXPECT_EQ(readAll(doc.CreateRemoteStream(String(folderURL() + "print.htm"))).substr(0, 6),
              "<html>");
    EXPECT_EQ(readAll(doc.CreateRemoteStream(String("file://" + other.Path() + "/intro.htm"))),
              "OTHER FOLDER");
    EXPECT_EQ(doc.CreateRemoteStream(String(folderURL() + "missing.htm")), nullptr);
    EXPECT_TRUE(doc.DoesURLExist(String(folderURL() + "intro.htm")));
    EXPECT_TRUE(doc.DoesURLExist(String(folderURL() + "xwriter/letter.htm")));
    EXPECT_FALSE(doc.DoesURLExist(String(folderURL() + "missing.htm")));
}

} // namespace
} // namespace qk

namespace qk {
namespace {

// Without the mail library in the process there is no session: remote URLs
// give no stream, file URLs are not affected.
TEST(HelpRemote, NoMailLibraryNoSession)
{
    test::TempDir home;
    test::ResetHelpEnvironment(home.Path());
    // An ini with an empty proxy name, so no proxy setting enters the session lookup.
    test::WriteFile(home / "zorpa.ini", "[INet-UNIX]\nHTTPProxyName=\n");
    // No session factory in this process, so the http URL below yields nullptr, while a file URL
    // from the source tree still opens.
    EXPECT_EQ(HelpSessionFactory(), nullptr);
    EXPECT_EQ(CreateRemoteStream(String("http://127.0.0.1:9/a.htm")), nullptr);
    EXPECT_NE(CreateRemoteStream(
                  String("file://" + std::string(QK_TEST_SRC_DIR "/data/sample/intro.htm"))),
              nullptr);
}

} // namespace
} // namespace qk
