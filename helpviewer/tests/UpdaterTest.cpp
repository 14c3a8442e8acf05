// Applying update archives headless: archives made by zip (-P) and Python's
// zipfile, the installed document archive read back by unzip, the
// recompiled help file by the help library. Also the archive-name fields.
#include "help/HelpDLL.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/TopicTable.h"
#include "helpviewer/HelpUpdateName.h"
#include "helpviewer/HelpUpdater.h"
#include "helpviewer/tests/UpdateTestSupport.h"
#include "platform/archive/SimpleFileArchive.h"
#include "platform/tools/AppData.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/Application.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

using namespace qk;
using namespace qk::viewer;
namespace fs = std::filesystem;

namespace {

// Runs zip -q with `args` in `folder`; its exit status.
int Zip(const std::string& folder, std::vector<std::string> args)
{
    // Prepends "zip -q" so each caller passes only zip's own arguments; only the exit code is
    // returned.
    args.insert(args.begin(), {"zip", "-q"});
    return test::RunProgram(args, std::nullopt, {.folder = folder, .env = {}}).exitCode;
}

// The lines of `text` in byte order, each ended by a line feed.
std::string SortedLines(const std::string& text)
{
    // getline drops the line feeds, and the lines are sorted and ended again, so the order unzip
    // lists entries in does not matter. Empty text gives an empty string.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// Records error boxes (the compiler's) instead of showing them.
struct BoxSink : InteractionSink {
    // Dialogs are cancelled and boxes recorded and answered OK. The first updater test expects
    // none at all.
    short ExecuteDialog(Dialog&) override { return RET_CANCEL; }
    short ExecuteMessBox(MessBox& box) override
    {
        boxes.push_back(box.GetMessText());
        return RET_OK;
    }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
    std::vector<String> boxes;
};

} // namespace

// A name splits into folder, file and version: "help_main_10.zip" gives folder help, file main,
// version 10 and key "help_main". A file field of COMMON marks a common archive.
TEST(HelpUpdateName, FieldsOrderAndTexts)
{
    const HelpUpdateName n("help_main_10.zip");
    EXPECT_EQ(n.GetDir(), "help");
    EXPECT_EQ(n.GetFile(), "main");
    EXPECT_EQ(n.GetVersion(), 10);
    EXPECT_EQ(n.GetKey(), "help_main");
    EXPECT_TRUE(HelpUpdateName("a_COMMON_1.zip").IsCommon());
    // Versions order as numbers.
    EXPECT_TRUE(HelpUpdateName::Less(HelpUpdateName("help_main_9.zip"), n));
    EXPECT_FALSE(HelpUpdateName::Less(n, HelpUpdateName("help_main_9.zip")));
    // The key decides before the version: help_main at 10 still orders before help_mainx at 1.
    EXPECT_TRUE(HelpUpdateName::Less(n, HelpUpdateName("help_mainx_1.zip")));
    // IsSafe refuses ".." as the folder or file, an empty folder, and '/' or '\\' inside a field.
    for (const char* unsafe :
         {".._x_2.zip", "a_.._2.zip", "_x_2.zip", "a/b_x_2.zip", "a_x\\y_2.zip"})
        EXPECT_FALSE(HelpUpdateName(unsafe).IsSafe()) << unsafe;
    EXPECT_TRUE(n.IsSafe());

    // The file field is replaced by "common". A name without a version keeps that form, and a name
    // with no '_' comes back unchanged.
    const std::pair<const char*, const char*> common[] = {
        {"a_x_2.zip", "a_common_2.zip"}, {"a_x", "a_common"}, {"ax", "ax"}};
    for (const auto& [name, expected] : common)
        EXPECT_EQ(HelpUpdateName::CreateCommonFileName(name), expected) << name;
    // The byte count is divided by 1024, rounded, and padded to four places: 1536 gives 1.5, so 2;
    // 10000000 gives 9765.6, so 9766. 0xFFFFFFFF gives 4194304, wider than four places and not
    // cut.
    const std::pair<uint64_t, const char*> sizes[] = {
        {0, "   0 KB"}, {1536, "   2 KB"}, {10000000, "9766 KB"}, {0xFFFFFFFFull, "4194304 KB"}};
    for (const auto& [bytes, expected] : sizes)
        EXPECT_EQ(HelpUpdateName::CreateSizeStr(bytes), expected) << bytes;
}

// Only the [Archive] section counts, with keys trimmed and matched without regard to case.
// DEL=.gif removes a.gif but keeps b.GIF, and an empty DEL removes nothing. RENAME=old new turns
// OLDFILE.HTM into newFILE.HTM while newold.htm stays. OTHER is ignored.
TEST(HelpUpdater, ArchiveInstructions)
{
    struct Case {
        const char* inf;
        const char* after; // the entries afterwards, as unzip lists them
    } cases[] = {
        {"[Archive]\nDEL=\n", "OLDFILE.HTM\na.gif\nb.GIF\nnewold.htm\nx.htm\n"},
        {"[Archive]\ndel = .gif \n", "OLDFILE.HTM\nnewold.htm\nx.htm\n"},
        {"[Archive]\nRENAME=old new\n", "a.gif\nb.GIF\nnewFILE.HTM\nnewold.htm\nx.htm\n"},
        {"[Archive]\nDEL=x.htm\nDEL=a.gif\nOTHER=b.GIF\n", "OLDFILE.HTM\nb.GIF\nnewold.htm\n"},
        {"[Other]\nDEL=.gif\n", "OLDFILE.HTM\na.gif\nb.GIF\nnewold.htm\nx.htm\n"},
    };
    for (const Case& c : cases) {
        // A fresh scratch folder per case, so each starts from the same five entries.
        test::TempDir dir;
        for (const char* f : {"a.gif", "b.GIF", "OLDFILE.HTM", "newold.htm", "x.htm"})
            dir.Write(std::string("src/") + f, f);
        // zip needs a .zip output name; the archive is renamed to the bare "zhelp" the updater
        // works on.
        ASSERT_EQ(Zip(dir.File("src"),
                      {"../zhelp.zip", "a.gif", "b.GIF", "OLDFILE.HTM", "newold.htm", "x.htm"}),
                  0);
        fs::rename(dir.File("zhelp.zip"), dir.File("zhelp"));
        const std::string inf = dir.Write("update.inf", c.inf);
        {
            SimpleFileArchive archive(String(dir / "zhelp"), STREAM_READWRITE);
            HelpUpdater::ApplyArchiveInstructions(archive, String(inf));
            ASSERT_TRUE(archive.WriteIndex());
        }
        // -Z1 lists one entry name per line.
        const std::string listed =
            SortedLines(test::RunProgram({"unzip", "-Z1", dir.File("zhelp")}).output);
        EXPECT_EQ(listed, c.after) << c.inf;
    }
}

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The XDG_CONFIG_HOME variable points the settings into the scratch folder. Any HelpDLL in
        // the app-data slot is deleted before the test runs.
        ASSERT_TRUE(Application::EnsureQt());
        ::setenv("XDG_CONFIG_HOME", m_dir.File("config").c_str(), 1);
        delete static_cast<HelpDLL*>(GetAppData(HelpDLL::APPDATA_SLOT));
        auto sink = std::make_unique<BoxSink>();
        m_sink = sink.get();
        InteractionSink::Set(std::move(sink));
        // The installed help: two help files of the manual in a folder whose
        // name has four letters, and its document archive with two more files.
        viewer_test::InstallHelp(m_dir.File("root"));
        m_dir.Write("more/a.gif", "GIF89a");
        m_dir.Write("more/OLDFILE.HTM", "<p>old</p>");
        // The installed zhelp is copied as z.zip so zip can add the two files to it under a .zip
        // name. It is then moved back over the installed copy.
        fs::copy_file(m_dir.File("root/help/zhelp"), m_dir.File("more/z.zip"));
        ASSERT_EQ(Zip(m_dir.File("more"), {"z.zip", "a.gif", "OLDFILE.HTM"}), 0);
        fs::rename(m_dir.File("more/z.zip"), m_dir.File("root/help/zhelp"));
        // The fetched archives live here, as qkhd_<i>.
        fs::create_directories(m_dir.File("tmp"));
    }
    void TearDown() override { InteractionSink::Set(nullptr); }

    // Zips the folder `src` of the scratch folder into tmp/qkhd_<i> with a
    // password (zip -P; it names its output *.zip).
    void Archive(int i, const std::string& src, const std::string& password = "word")
    {
        // Run from inside the source folder with ".", so entries are stored with paths relative to
        // it.
        ASSERT_EQ(Zip(m_dir.File(src), {"-r", "-P", password, Fetched(i) + ".zip", "."}), 0);
        fs::rename(Fetched(i) + ".zip", Fetched(i));
    }
    // Index i is the position of the matching name in the list given to Run: here help_common_3 is
    // 0, help_guide_2 is 1, help_main_3 is 2 and help_main_10 is 3.
    [[nodiscard]] std::string Fetched(int i) const
    {
        return m_dir.File("tmp/qkhd_" + std::to_string(i));
    }
    // Returns 0 when the header cannot be read, and the title and topic count only when asked for.
    [[nodiscard]] uint16_t Version(const std::string& file, String* title = nullptr,
                                   size_t* topics = nullptr) const
    {
        HelpDocInfo doc;
        if (doc.ReadHeader(String(file), false) != 0 || !doc.pReader)
            return 0;
        if (title)
            *title = doc.aTitle;
        if (topics)
            *topics = doc.pTopicTable->Count();
        return doc.pReader->GetVersionNumber();
    }

    test::TempDir m_dir;
    BoxSink* m_sink = nullptr;
};

TEST_F(UpdaterTest, UnpacksInNameOrderAndCompilesTheNewestOfEachHelpFile)
{
    ASSERT_EQ(Version(m_dir.File("root/help/main.qkh")), 1);
    // help_common_3: plain zipfile archive with hostile names beside a page.
    ASSERT_EQ(test::RunProgram({"/usr/bin/python3", "-c",
                                "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'w'); "
                                "z.writestr('../evil.qkh', 'x'); z.writestr('/abs.htm', 'y'); "
                                "z.writestr('common.htm', '<p>common</p>'); z.close()",
                                Fetched(0)})
                  .exitCode,
              0);
    // help_main_3 and help_main_10: new pages, instructions, extra infos.
    m_dir.Write("v3/welcome.htm", "<html><body>version three</body></html>");
    m_dir.Write("v3/update.inf", "[Archive]\nDEL=.gif\nRENAME=old new\n[Update]\nTitle=Three\n"
                                 "[HelpIds]\n700=welcome.htm\n");
    m_dir.Write("v3/sub/update.inf", "an ordinary file");
    Archive(2, "v3");
    m_dir.Write("v10/welcome.htm", "<html><body>version ten</body></html>");
    m_dir.Write("v10/update.inf", "[Update]\nTitle=Ten\n");
    Archive(3, "v10");
    // help_guide_2: brings its compiled file, so it is not compiled.
    fs::create_directories(m_dir.File("g2"));
    fs::copy_file(QK_TEST_BIN_DIR "/bin/helpviewer.hlp", m_dir.File("g2/guide.qkh"));
    m_dir.Write("g2/guide.htm", "<p>guide</p>");
    Archive(1, "g2");

    // The password given here matches the one Archive uses by default.
    HelpUpdater updater(String(m_dir.File("root")), String(m_dir.File("tmp")), "word");
    std::vector<String> statuses;
    updater.onStatus = [&](const String& s) { statuses.push_back(s); };
    ASSERT_TRUE(updater.Run(
        {"help_common_3.zip", "help_guide_2.zip", "help_main_3.zip", "help_main_10.zip"}))
        << updater.GetError();

    const std::string zhelp = m_dir.File("root/help/zhelp");
    const std::string listed = test::RunProgram({"unzip", "-Z1", zhelp}).output;
    for (const char* in : {"welcome.htm\n", "common.htm\n", "newFILE.HTM\n", "sub/update.inf\n",
                           "guide.htm\n", "opening.htm\n"})
        EXPECT_NE(listed.find(in), std::string::npos) << in << " in\n" << listed;
    // The leading line feed keeps "sub/update.inf" from matching the top-level update.inf check.
    for (const char* out : {"a.gif", "OLDFILE.HTM", "evil", "abs.htm", "\nupdate.inf"})
        EXPECT_EQ(listed.find(out), std::string::npos) << out << " in\n" << listed;
    EXPECT_EQ(test::RunProgram({"unzip", "-p", zhelp, "welcome.htm"}).output,
              "<html><body>version ten</body></html>")
        << "the newer archive is unpacked last";
    EXPECT_FALSE(fs::exists(m_dir.File("evil.qkh")));
    EXPECT_FALSE(fs::exists(m_dir.File("root/evil.qkh")));

    // main: compiled once, with the newest version and both archives' infos.
    String title;
    size_t topics = 0;
    EXPECT_EQ(Version(m_dir.File("root/help/main.qkh"), &title, &topics), 10);
    EXPECT_EQ(title, "Ten");
    // Version 3's [HelpIds] entry 700 adds a topic that stays after version 10 is applied.
    EXPECT_EQ(topics, 7u) << "version 3's extra topic is in";
    EXPECT_EQ(Version(m_dir.File("root/help/guide.qkh")), 1) << "it brought its compiled file";
    EXPECT_TRUE(m_sink->boxes.empty());
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "Unpacking update archive 1...");
    // The statuses run from unpacking the first archive to compiling main. Guide is absent from
    // them because it arrived compiled.
    EXPECT_EQ(statuses.back(), "Compiling help/main.qkh...");
    // Only the fetched archives are left in the temporary folder.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(m_dir.File("tmp")))
        left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    // Nothing but the four fetched archives remains, so no staging folder or unpacked files are
    // left.
    EXPECT_EQ(left, (std::vector<std::string>{"qkhd_0", "qkhd_1", "qkhd_2", "qkhd_3"}));
}

// The first archive is valid, but the second cannot be opened with the configured password. Run
// must then fail, name the broken archive, and leave zhelp and main.qkh byte for byte as they
// were.
TEST_F(UpdaterTest, FailureWhileUnpackingInstallsNothing)
{
    m_dir.Write("v3/welcome.htm", "three");
    m_dir.Write("v3/update.inf", "[Archive]\nDEL=.gif\n");
    Archive(0, "v3");
    m_dir.Write("v4/main.qkh", "not for us");
    Archive(1, "v4", "other"); // a password the settings do not know
    const std::string zhelpBefore = test::ReadFile(m_dir.File("root/help/zhelp"));
    const std::string mainBefore = test::ReadFile(m_dir.File("root/help/main.qkh"));

    HelpUpdater updater(String(m_dir.File("root")), String(m_dir.File("tmp")), "word");
    EXPECT_FALSE(updater.Run({"help_main_3.zip", "help_main_4.zip"}));
    EXPECT_NE(updater.GetError().find("help_main_4.zip"), String::npos) << updater.GetError();
    EXPECT_EQ(test::ReadFile(m_dir.File("root/help/zhelp")), zhelpBefore);
    EXPECT_EQ(test::ReadFile(m_dir.File("root/help/main.qkh")), mainBefore);
    // No tmp/stage folder remains after the failure.
    EXPECT_FALSE(fs::exists(m_dir.File("tmp/stage")));

    // A folder name from the server that leaves the root is refused.
    HelpUpdater hostile(String(m_dir.File("root")), String(m_dir.File("tmp")), "word");
    // ".." as the folder field fails IsSafe, so Run refuses the list.
    EXPECT_FALSE(hostile.Run({".._main_3.zip"}));
}
