// The update wizard driven through its buttons against pyftpdlib on
// loopback: the pages it goes through, the chooser's chained check buttons
// and descriptions, the archives fetched and applied (the document archive
// read back by unzip, the recompiled file by the help library), no
// temporary file left, the nothing-to-do page on a second run, and a 550
// reply and a dropped connection ending on the error page.
#include "help/HelpDLL.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "helpviewer/HelpDownloadChooserPage.h"
#include "helpviewer/HelpDownloadDialog.h"
#include "helpviewer/HelpDownloadErrorPage.h"
#include "helpviewer/TabCheckBox.h"
#include "helpviewer/tests/UpdateTestSupport.h"
#include "platform/netkit/tests/LocalServer.h"
#include "platform/tools/AppData.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/Application.h"
#include "platform/ui/FixedText.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PushButton.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <functional>

using namespace qk;
using namespace qk::viewer;
namespace fs = std::filesystem;
using netkit_test::LocalServer;

namespace {

// Runs the wizard's script in place of the modal loop; records boxes.
struct WizardSink : InteractionSink {
    short ExecuteDialog(Dialog& dlg) override
    {
        if (script)
            script(static_cast<HelpDownloadDialog&>(dlg));
        return dlg.GetResult();
    }
    short ExecuteMessBox(MessBox& box) override
    {
        boxes.push_back(box.GetMessText());
        return RET_OK;
    }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
    std::function<void(HelpDownloadDialog&)> script;
    std::vector<String> boxes;
};

// Lets the event loop run until `done` or 30 seconds passed.
bool SpinUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < end)
        Application::Reschedule();
    return done();
}

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The internet session comes through the mail library's loader.
        ASSERT_NE(dlopen(QK_TEST_BIN_DIR "/lib/libmailcore.so", RTLD_NOW | RTLD_GLOBAL), nullptr)
            << dlerror();
        ASSERT_TRUE(Application::EnsureQt());
        ::setenv("XDG_CONFIG_HOME", m_dir.File("config").c_str(), 1);
        delete static_cast<HelpDLL*>(GetAppData(HelpDLL::APPDATA_SLOT));
        m_dir.Write("config/zorpa.ini", "[INet-UNIX]\n");
        auto sink = std::make_unique<WizardSink>();
        m_sink = sink.get();
        InteractionSink::Set(std::move(sink));

        viewer_test::InstallHelp(m_dir.File("root"));
        fs::create_directories(Server(""));
    }
    void TearDown() override { InteractionSink::Set(nullptr); }

    [[nodiscard]] std::string Server(const std::string& name) const
    {
        return m_dir.File("server/HelpUpdates/Updates/UNIX/" + name);
    }
    // An archive on the server with one page, made by zip -P.
    void Offer(const std::string& name, const std::string& page, const std::string& text)
    {
        const std::string src = m_dir.File("src/" + name);
        fs::create_directories(src);
        test::WriteFile(src + "/" + page, text);
        ASSERT_EQ(test::RunProgram({"zip", "-q", "-P", "word", Server(name), page}, std::nullopt,
                                   {.folder = src, .env = {}})
                      .exitCode,
                  0);
    }
    void StartServer()
    {
        m_server = std::make_unique<LocalServer>(std::vector<std::string>{
            QK_TEST_SRC_DIR "/../../platform/netkit/tests/servers/ftp_server.py", "{port}",
            m_dir.File("server")});
        ASSERT_TRUE(m_server->IsRunning());
        m_dir.Write("config/zhelp.ini",
                    "[Update]\nServer=ftp://127.0.0.1:" + std::to_string(m_server->Port()) +
                        "/\nUser=qk\nPassword=secret\nArchivePassword=word\n");
    }
    short RunWizard(const std::function<void(HelpDownloadDialog&)>& script)
    {
        m_sink->script = script;
        HelpDownloadDialog wizard(nullptr);
        wizard.aUpdateRootURL = "file://" + m_dir.File("root");
        return wizard.Execute();
    }
    [[nodiscard]] uint16_t Version(const std::string& file) const
    {
        HelpDocInfo doc;
        return doc.ReadHeader(String(file), true) == 0 && doc.pReader
                   ? doc.pReader->GetVersionNumber()
                   : 0;
    }
    static void Next(HelpDownloadDialog& w) { w.GetNextButton()->Press(); }

    test::TempDir m_dir;
    WizardSink* m_sink = nullptr;
    std::unique_ptr<LocalServer> m_server;
};

TEST_F(WizardTest, ChooseFetchUpdateThenNothingToDo)
{
    Offer("help_main_3.zip", "welcome.htm", "<p>three</p>");
    Offer("help_main_10.zip", "welcome.htm", "<p>ten</p>");
    Offer("help_common_10.zip", "common.htm", "<p>common</p>");
    Offer("help_guide_1.zip", "guide.htm", "same version as installed");
    Offer("nodir_x_5.zip", "x.htm", "no such folder here");
    test::WriteFile(Server("FILES.TXT"), "help_main_3.zip=Three\nHELP_MAIN_10.ZIP=Ten=cut\n");
    StartServer();

    std::vector<long> states;
    std::string tempDir;
    const short result = RunWizard([&](HelpDownloadDialog& w) {
        states.push_back(w.GetState());
        Next(w);
        ASSERT_TRUE(SpinUntil([&] { return w.GetState() != 1; }));
        states.push_back(w.GetState());
        ASSERT_EQ(w.GetState(), 2);
        auto* chooser = static_cast<HelpDownloadChooserPage*>(w.GetPage());
        TabCheckBox* box = chooser->pCheckBox;
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->GetEntryCount(), 2u) << "equal versions and unknown folders not offered";
        EXPECT_EQ(box->GetEntryText(0, 2), "3");
        EXPECT_EQ(box->GetEntryText(1, 2), "10") << "versions order as numbers";
        // Nothing chosen: a box, and the wizard stays.
        Next(w);
        EXPECT_EQ(w.GetState(), 2);
        ASSERT_EQ(m_sink->boxes.size(), 1u);
        // Choosing 10 chooses 3 with it (a hint once); its common archive comes too.
        box->ClickCheckButton(1);
        EXPECT_TRUE(box->IsChecked(0));
        box->ClickCheckButton(0);
        EXPECT_FALSE(box->IsChecked(1)) << "unchecking 3 takes 10 back";
        box->ClickCheckButton(1);
        EXPECT_EQ(m_sink->boxes.size(), 2u) << "the hint is shown once";
        ASSERT_EQ(chooser->aChosenList.size(), 3u);
        EXPECT_EQ(chooser->aChosenList[2]->name, "help_common_10.zip");
        ASSERT_TRUE(SpinUntil([&] { return !box->GetEntryText(1, 4).empty(); }));
        EXPECT_EQ(box->GetEntryText(0, 4), "Three");
        EXPECT_EQ(box->GetEntryText(1, 4), "Ten") << "cut at a second =";

        Next(w); // fetches, then moves on by itself
        states.push_back(w.GetState());
        ASSERT_EQ(w.GetState(), 4);
        tempDir = w.GetTempDir();
        std::vector<std::string> fetched;
        for (const auto& e : fs::directory_iterator(tempDir))
            fetched.push_back(e.path().filename());
        std::sort(fetched.begin(), fetched.end());
        EXPECT_EQ(fetched, (std::vector<std::string>{"qkhd_0", "qkhd_1", "qkhd_2"}));
        EXPECT_EQ(fs::status(tempDir).permissions() & fs::perms::all, fs::perms::owner_all);
        Next(w); // unpacks and compiles, then moves on by itself
        states.push_back(w.GetState());
        Next(w);
        EXPECT_TRUE(w.IsEnded());
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(states, (std::vector<long>{0, 2, 4, 6}));
    EXPECT_EQ(Version(m_dir.File("root/help/main.qkh")), 10);
    EXPECT_EQ(Version(m_dir.File("root/help/guide.qkh")), 1);
    const std::string zhelp = m_dir.File("root/help/zhelp");
    const std::string listed = test::RunProgram({"unzip", "-Z1", zhelp}).output;
    EXPECT_NE(listed.find("common.htm"), std::string::npos) << listed;
    EXPECT_FALSE(tempDir.empty());
    EXPECT_FALSE(fs::exists(tempDir)) << "no temporary file left";

    // Everything is installed now: a second run has nothing to do.
    long reached = -1;
    const short again = RunWizard([&](HelpDownloadDialog& w) {
        Next(w);
        ASSERT_TRUE(SpinUntil([&] { return w.GetState() != 1; }));
        reached = w.GetState();
        Next(w);
    });
    EXPECT_EQ(reached, 7);
    EXPECT_EQ(again, 0);
}

TEST_F(WizardTest, RefusedOrDroppedTransferEndsOnTheErrorPage)
{
    struct Case {
        const char* archive;
        const char* shown; // what the error page says (empty: anything)
    } cases[] = {{"help_main_4_refused.zip", "Not available now."}, {"help_main_4_drop.zip", ""}};
    for (const Case& c : cases) {
        for (const auto& e : fs::directory_iterator(Server("")))
            fs::remove(e.path());
        Offer(c.archive, "welcome.htm", "<p>four</p>");
        StartServer();
        const std::string before = test::ReadFile(m_dir.File("root/help/main.qkh"));
        String shown;
        std::string tempDir;
        const short result = RunWizard([&](HelpDownloadDialog& w) {
            Next(w);
            ASSERT_TRUE(SpinUntil([&] { return w.GetState() != 1; }));
            ASSERT_EQ(w.GetState(), 2);
            static_cast<HelpDownloadChooserPage*>(w.GetPage())->pCheckBox->ClickCheckButton(0);
            Next(w);
            tempDir = w.GetTempDir();
            ASSERT_EQ(w.GetState(), 8) << c.archive;
            auto* page = static_cast<HelpDownloadErrorPage*>(w.GetPage());
            shown = page->pErrorText->GetText();
            EXPECT_FALSE(w.GetCancelButton()->IsEnabled());
            Next(w);
        });
        EXPECT_EQ(result, 0) << c.archive;
        if (*c.shown)
            EXPECT_EQ(shown, c.shown);
        else
            EXPECT_FALSE(shown.empty()) << c.archive;
        EXPECT_EQ(test::ReadFile(m_dir.File("root/help/main.qkh")), before);
        EXPECT_FALSE(fs::exists(tempDir));
        m_server.reset();
    }
}

// The chooser page as the user sees it: run by helpviewer_wizard_screenshot
// under xvfb-run, which names the picture's file in QK_WIZARD_SHOT.
TEST_F(WizardTest, ChooserPageScreenshot)
{
    const char* shot = std::getenv("QK_WIZARD_SHOT");
    if (!shot)
        GTEST_SKIP() << "taken by helpviewer_wizard_screenshot";
    std::string pages;
    for (uint32_t i = 0, x = 7; i < 60000; ++i, x = x * 1103515245 + 12345)
        pages += char('a' + (x >> 16) % 26); // sizes the chooser shows
    Offer("help_main_3.zip", "welcome.htm", pages);
    Offer("help_main_10.zip", "welcome.htm", pages + pages);
    Offer("help_common_10.zip", "common.htm", pages);
    Offer("help_guide_2.zip", "guide.htm", "<p>guide</p>");
    test::WriteFile(Server("FILES.TXT"), "help_main_3.zip=Corrections to the index\n"
                                         "help_main_10.zip=New chapter on printing\n"
                                         "help_guide_2.zip=Updated pictures\n");
    StartServer();
    bool saved = false;
    RunWizard([&](HelpDownloadDialog& w) {
        w.Show();
        Next(w);
        ASSERT_TRUE(SpinUntil([&] { return w.GetState() != 1; }));
        ASSERT_EQ(w.GetState(), 2);
        TabCheckBox* box = static_cast<HelpDownloadChooserPage*>(w.GetPage())->pCheckBox;
        box->ClickCheckButton(2); // main 10, with 3 and the common archive
        box->SelectEntryPos(2);
        ASSERT_TRUE(SpinUntil([&] { return !box->GetEntryText(2, 4).empty(); }));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        SpinUntil([&] { return std::chrono::steady_clock::now() > until; });
        const QRect frame = w.GetQDialog()->frameGeometry();
        const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(
            0, frame.x(), frame.y(), frame.width(), frame.height());
        saved = picture.save(QString::fromUtf8(shot), "PNG");
        w.GetCancelButton()->Press();
    });
    EXPECT_TRUE(saved) << shot;
}

} // namespace

// Fontconfig keeps a cache block for the process (reached through Qt's font
// metrics of the chooser's list); nothing of ours is hidden by this.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// The chooser on a list of its own (no server): chaining stays within one
// help file ("a_x_" never matches "a_xy_"), common archives follow their
// help file's version, descriptions match names in any case.
TEST(WizardChooser, ChainsWithinOneHelpFile)
{
    ASSERT_TRUE(Application::EnsureQt());
    auto sink = std::make_unique<WizardSink>();
    WizardSink* boxes = sink.get();
    InteractionSink::Set(std::move(sink));
    INetFileInfoList list;
    for (const char* name :
         {"a_common_1.zip", "a_common_2.zip", "a_x_1.zip", "a_x_2.zip", "a_xy_3.zip"}) {
        auto e = std::make_unique<INetFileInfo>();
        e->name = name;
        e->size = 1536;
        list.Insert(std::move(e));
    }
    Dialog parent(nullptr);
    HelpDownloadChooserPage page(&parent, &list);
    TabCheckBox* box = page.pCheckBox;
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetEntryCount(), 3u) << "common archives get no row";
    box->ClickCheckButton(2); // a_xy_3
    EXPECT_FALSE(box->IsChecked(1));
    EXPECT_TRUE(boxes->boxes.empty());
    box->ClickCheckButton(0); // a_x_1, with a_common_1
    box->ClickCheckButton(1); // a_x_2 while a_x_1 is checked: nothing else changes
    EXPECT_TRUE(boxes->boxes.empty());
    ASSERT_EQ(page.aChosenList.size(), 5u);
    EXPECT_EQ(page.aChosenList[1]->name, "a_common_1.zip");
    EXPECT_EQ(page.aChosenList[3]->name, "a_common_2.zip");
    EXPECT_EQ(page.pSizeText->GetText(), "Size of the chosen updates:    8 KB");
    page.SetDescriptions("A_X_2.ZIP=Second\r\nnone_x_1.zip=No row\na_xy_3.zip\n");
    EXPECT_EQ(box->GetEntryText(1, 4), "Second");
    EXPECT_EQ(box->GetEntryText(0, 4), "");
    InteractionSink::Set(nullptr);
}

TEST(WizardErrors, ShownWithoutReplyNumber)
{
    const std::pair<const char*, const char*> cases[] = {
        {"550 No such file\n", "No such file "},
        {"421 Too many\nusers\n", "Too many users\n"},
        {"  Timed out", "Timed out"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(HelpDownloadDialog::CleanErrorText(text), shown) << text;
}
