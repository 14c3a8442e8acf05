// The viewer in-process (offscreen): command-line documents, request
// events, one window per file, a client's quit, the frame's saved place,
// the menus and printing through them, and the compile run.
#include "help/HelpDLL.h"
#include "help/HelpDebugWindow.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/TopicTable.h"
#include "help/window/ComplexHelpWindow.h"
#include "helpviewer/HelpDocMDI.h"
#include "helpviewer/HelpMainWin.h"
#include "helpviewer/HelpRequestData.h"
#include "helpviewer/HelpViewerIds.h"
#include "helpviewer/QkHApp.h"
#include "helpviewer/QkHMenuMgr.h"
#include "platform/os/OProcess.h"
#include "platform/tools/AppData.h"
#include "platform/tools/Config.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/Printer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace qk;
using namespace qk::viewer;
namespace fs = std::filesystem;

namespace {

// Answers every modal step at once: message boxes Yes/OK (recorded), the
// print dialog OK, the file dialog Cancel.
struct AnsweringSink : InteractionSink {
    // Any dialog other than a message box, file dialog or print dialog ends as cancelled, with no
    // window ever shown.
    short ExecuteDialog(Dialog&) override { return RET_CANCEL; }
    // Each box's text is kept so a test can count error boxes and search their wording. A box
    // whose style has any WB_YES_NO bit is answered Yes; every other box gets OK.
    short ExecuteMessBox(MessBox& box) override
    {
        boxes.push_back(box.GetMessText());
        return box.GetStyle() & WB_YES_NO ? RET_YES : RET_OK;
    }
    // The file dialog is refused, while the print dialog is accepted so printing from a menu goes
    // on to the printer's output file.
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return true; }
    std::vector<String> boxes;
};

// Each test gets its own temporary folder with config and runtime folders, XDG variables pointing
// there, fresh copies of the manual and the answering sink. TearDown shuts the application down
// while the sink is still installed, and only then removes the sink.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_dir.File("config"));
        fs::create_directories(m_dir.File("run"));
        // The XDG base directory rules expect the runtime folder to be accessible by its owner
        // only (mode 0700), and the viewer's socket is created inside it.
        fs::permissions(m_dir.File("run"), fs::perms::owner_all);
        ::setenv("XDG_CONFIG_HOME", m_dir.File("config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", m_dir.File("run").c_str(), 1);
        delete static_cast<HelpDLL*>(GetAppData(HelpDLL::APPDATA_SLOT)); // forget ini places
        // Both names hold the same compiled manual, so topics and titles match and the open
        // windows can only be told apart by their aFileURL.
        for (const char* name : {"demo.qkh", "other.qkh"})
            fs::copy_file(QK_TEST_BIN_DIR "/bin/helpviewer.hlp", m_dir.File(name));
        fs::copy_file(QK_TEST_BIN_DIR "/bin/zhelp", m_dir.File("zhelp"));
        // Ownership of the sink passes to InteractionSink::Set, and m_sink keeps a plain pointer
        // to it. That pointer is valid only until TearDown installs nullptr.
        auto sink = std::make_unique<AnsweringSink>();
        m_sink = sink.get();
        InteractionSink::Set(std::move(sink));
    }
    void TearDown() override
    {
        m_app.Teardown();
        InteractionSink::Set(nullptr);
    }

    [[nodiscard]] String File(const char* name) const { return String(m_dir.File(name)); }
    [[nodiscard]] HelpMainWin& Frame() const { return *m_app.GetFrame(); }
    [[nodiscard]] size_t Windows() const { return Frame().GetDocWindows().size(); }
    // The topic table's current key is the number of the topic the window is showing, for example
    // 300 after a request by id "300".
    [[nodiscard]] static uint32_t Shown(const HelpDocMDI* w)
    {
        return w->GetDocInfo()->pTopicTable->GetCurKey();
    }
    // Each event carries the same host and pid. Only the sender name differs, and HELP_QKAPPQUIT
    // uses it to decide which windows to close.
    void Request(const char* event, const std::string& data, const char* sender)
    {
        ApplicationAddress a;
        a.host = String("box");
        a.application = String(sender);
        a.pid = 7;
        m_app.AppEvent(ApplicationEvent(a, String(event), String(data)));
    }
    // The payload comes from HelpRequestData::Make, the same encoding the viewer parses. The
    // default sender is "editor".
    void ById(const String& file, const char* id, const char* sender = "editor")
    {
        Request("HELP_GET_BY_ID", *HelpRequestData::Make(file, id), sender);
    }

    // Members are destroyed in reverse order, so m_app goes before the temporary folder it reads
    // from and writes into.
    test::TempDir m_dir{"qkviewer"};
    QkHApp m_app;
    AnsweringSink* m_sink = nullptr;
};

} // namespace

// Fontconfig keeps a cache block for the process (reached through Qt's font
// database when a PDF is printed); nothing of ours is hidden by this.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // Unlike the home helper's list, only fontconfig is suppressed here.
    return "leak:libfontconfig.so\n";
}

// A numeric second argument selects a topic by id. Any other word is looked up as a keyword, so
// "Print" lands on topic 500.
TEST_F(ViewerTest, CommandLineShowsTopicOrKeyword)
{
    ASSERT_TRUE(m_app.Start({File("demo.qkh"), String("300")}));
    ASSERT_EQ(Windows(), 1u);
    EXPECT_EQ(Shown(Frame().GetDocWindows()[0]), 300u);
    EXPECT_EQ(Frame().GetDocWindows()[0]->GetText(), "Using the Help Viewer");
    // The request server's socket is created under XDG_RUNTIME_DIR, that is the fixture's run
    // folder.
    EXPECT_EQ(m_app.GetServer().GetPath(), m_dir.File("run/zhelp.sock"));
    // Teardown is called between runs so the same QkHApp object can be started again with new
    // arguments.
    m_app.Teardown();

    ASSERT_TRUE(m_app.Start({File("demo.qkh"), String("Print")}));
    EXPECT_EQ(Shown(Frame().GetDocWindows()[0]), 500u);
    m_app.Teardown();

    ASSERT_TRUE(m_app.Start({String("/EMBEDDING")}));
    EXPECT_EQ(Windows(), 0u);
    EXPECT_TRUE(Frame().IsMinimized());
}

TEST_F(ViewerTest, RequestsRaiseTheOpenWindowInsteadOfASecond)
{
    ASSERT_TRUE(m_app.Start({}));
    ById(File("demo.qkh"), "200");
    ASSERT_EQ(Windows(), 1u);
    HelpDocMDI* win = Frame().GetDocWindows()[0];
    EXPECT_EQ(Shown(win), 200u);
    // The open window is matched even though the path's case differs: the window count stays at 1
    // and the same window moves to 400.
    ById(File("DEMO.QKH"), "400"); // same file in other case
    ASSERT_EQ(Windows(), 1u);
    EXPECT_EQ(Shown(win), 400u);
    // An id the table does not hold falls back to topic 100, which this test treats as the start
    // topic.
    ById(File("demo.qkh"), "9999"); // unknown id: the start topic
    EXPECT_EQ(Shown(win), 100u);
    // "Zoom" and "Print" both lead to topic 500, so either keyword selects the same topic.
    Request("HELP_GET_BY_KEYWORD", *HelpRequestData::Make(File("demo.qkh"), "Zoom"), "editor");
    EXPECT_EQ(Shown(win), 500u);
    // A truncated request names a file that is not there: an error box, no
    // window, and the open one untouched.
    Request("HELP_GET_BY_ID", std::string("\x40") + File("demo.qkh").substr(0, 10), "editor");
    EXPECT_EQ(Windows(), 1u);
    ASSERT_EQ(m_sink->boxes.size(), 1u);
    // The error box quotes the truncated path it failed to open, which is how the test ties the
    // box to this request.
    EXPECT_NE(m_sink->boxes[0].find(File("demo.qkh").substr(0, 10)), std::string::npos);
}

TEST_F(ViewerTest, OpenListOpensLastFirstAndQuitClosesOnlyTheSendersWindows)
{
    ASSERT_TRUE(m_app.Start({}));
    // The list is one event with paths separated by newlines. After it, the last listed file,
    // other.qkh, holds index 0 in the frame's list.
    Request("Open", File("demo.qkh") + "\n" + File("other.qkh"), "shell");
    ASSERT_EQ(Windows(), 2u);
    EXPECT_NE(Frame().GetDocWindows()[0]->GetDocInfo()->aFileURL.find("other.qkh"),
              std::string::npos);
    // The list is copied first because each Close removes that window from the frame's own vector,
    // which would invalidate a loop over it directly.
    for (HelpDocMDI* w : std::vector<HelpDocMDI*>(Frame().GetDocWindows()))
        w->Close();
    EXPECT_EQ(Windows(), 0u);

    ById(File("demo.qkh"), "200", "editor");
    ById(File("other.qkh"), "300", "mail");
    ASSERT_EQ(Windows(), 2u);
    // Quit from "editor" closes only the demo window that editor asked for, and the frame stays
    // visible for the mail client's window.
    Request("HELP_QKAPPQUIT", "", "editor");
    ASSERT_EQ(Windows(), 1u);
    EXPECT_NE(Frame().GetDocWindows()[0]->GetDocInfo()->aFileURL.find("other.qkh"),
              std::string::npos);
    EXPECT_TRUE(Frame().IsVisible());
    Request("HELP_QKAPPQUIT", "", "mail");
    EXPECT_EQ(Windows(), 0u);
    // Once the last client has quit and no window is left, the frame itself closes.
    EXPECT_FALSE(Frame().IsVisible()); // the frame closed: the program ends
}

TEST_F(ViewerTest, FrameReopensWhereItWasClosed)
{
    ASSERT_TRUE(m_app.Start({}));
    Frame().SetPosSizePixel(Point(40, 30), Size(520, 410));
    // Closing the frame writes its state and rectangle to zhelp.ini under [App], which the block
    // below reads back.
    ASSERT_TRUE(Frame().Close());
    m_app.Teardown();
    {
        Config ini(m_dir.File("config/zhelp.ini"));
        ini.SetGroup("App");
        EXPECT_EQ(ini.ReadKey("MDIFrameState"), "0");
        EXPECT_FALSE(ini.ReadKey("MDIFrame").empty());
    }
    ASSERT_TRUE(m_app.Start({}));
    EXPECT_EQ(Frame().GetPosPixel(), Point(40, 30));
    EXPECT_EQ(Frame().GetSizePixel(), Size(520, 410));
    m_app.Teardown();

    // A state without a stored rectangle is not used.
    fs::remove(m_dir.File("config/zhelp.ini"));
    // The file holds a state value but no MDIFrame rectangle, so the frame must not come up
    // maximized.
    test::WriteFile(m_dir.File("config/zhelp.ini"), "[App]\nMDIFrameState=2\n");
    ASSERT_TRUE(m_app.Start({}));
    EXPECT_FALSE(Frame().IsMaximized());
}

TEST_F(ViewerTest, MenusFollowTheDocumentWindows)
{
    ASSERT_TRUE(m_app.Start({}));
    QkHMenuMgr& menus = *m_app.GetMenuMgr();
    ASSERT_TRUE(menus.IsValid());
    MenuBar& bar = *menus.GetMenuBar();
    // With no document open, these menu bar items and File/Close are disabled.
    for (uint16_t id : {BAR_WINDOW, BAR_VIEW, BAR_EDIT, BAR_BOOKMARKS})
        EXPECT_FALSE(bar.IsItemEnabled(id)) << id;
    EXPECT_FALSE(menus.GetFileMenu().IsItemEnabled(MI_CLOSE));

    ById(File("demo.qkh"), "300");
    HelpDocMDI* win = Frame().GetDocWindows()[0];
    EXPECT_TRUE(bar.IsItemEnabled(BAR_VIEW));
    EXPECT_TRUE(menus.GetFileMenu().IsItemEnabled(MI_PRINT));

    // Zoom: the checked item does nothing, another one zooms and is checked.
    win->ChangeScale(125); // behind the menu's back
    EXPECT_TRUE(menus.GetViewMenu().SelectItem(MI_ZOOM_100));
    EXPECT_EQ(win->GetScale(), 125);
    EXPECT_TRUE(menus.GetViewMenu().SelectItem(MI_ZOOM_150));
    EXPECT_EQ(win->GetScale(), 150);
    EXPECT_TRUE(menus.GetViewMenu().IsItemChecked(MI_ZOOM_150));
    EXPECT_FALSE(menus.GetViewMenu().IsItemChecked(MI_ZOOM_100));
    // 90 has no menu item, so the recorded scale item stays at 150.
    menus.CheckCurScale(90);
    EXPECT_EQ(menus.GetScaleItem(), MI_ZOOM_150);

    // Bookmarks: only the dialog item without bookmarks; one item each,
    // shown as soon as it is added or removed.
    EXPECT_EQ(menus.GetBookmMenu().GetItemCount(), 1u);
    win->GetHelpWin()->AddBookmarkEntry(String("Reading"));
    ASSERT_EQ(menus.GetBookmMenu().GetItemCount(), 3u);
    EXPECT_EQ(menus.GetBookmMenu().GetItemText(1), "Reading");
    // Moving to topic 100 first means that reaching 300 again proves the bookmark item navigated.
    win->GetHelpWin()->LoadTopic(uint32_t(100), uint32_t(0));
    EXPECT_TRUE(menus.GetBookmMenu().SelectItem(1));
    EXPECT_EQ(Shown(win), 300u);
    win->GetHelpWin()->AddBookmarkEntry(String("Second"));
    ASSERT_EQ(menus.GetBookmMenu().GetItemCount(), 4u);
    HelpDocInfo& doc = *win->GetDocInfo();
    // Removing the first bookmark and saving shrinks the menu to 3, and "Second" moves up to index
    // 1.
    doc.aBookmarks.Remove(0);
    doc.SaveBookmarks(); // as the bookmark dialog does after removing one
    ASSERT_EQ(menus.GetBookmMenu().GetItemCount(), 3u);
    EXPECT_EQ(menus.GetBookmMenu().GetItemText(1), "Second");

    // Two foreign items are added before the update, and the bar ends with 6 items in all.
    bar.InsertItem(900, String("Extra"));
    bar.InsertItem(901, String("More"));
    menus.UpdateMenuBar(true);
    EXPECT_EQ(bar.GetItemCount(), 6u);

    // Closing the only document disables the bar items again.
    win->Close();
    EXPECT_FALSE(bar.IsItemEnabled(BAR_EDIT));
}

TEST_F(ViewerTest, PrintsTheTopicToPdfFromTheFileMenu)
{
    ASSERT_TRUE(m_app.Start({File("demo.qkh"), String("300")}));
    HelpDocMDI* win = Frame().GetDocWindows()[0];
    const std::string pdf = m_dir.File("topic.pdf");
    // Giving the printer an output file name sends the print job to that PDF. The sink then
    // accepts the print dialog.
    win->GetHelpWin()->GetPrinter()->SetOutputFileName(String(pdf));
    ASSERT_TRUE(m_app.GetMenuMgr()->GetFileMenu().SelectItem(MI_PRINT_TOPIC));
    ASSERT_TRUE(fs::exists(pdf));
    // pdftotext turns the PDF into text so the topic's wording can be searched for.
    OProcess pdftotext("/usr/bin/pdftotext", {pdf, pdf + ".txt"});
    ASSERT_TRUE(pdftotext.execute());
    ASSERT_EQ(pdftotext.join(), 0);
    const std::string text = test::ReadFile(pdf + ".txt");
    EXPECT_NE(text.find("Reading topics"), std::string::npos) << text;
    EXPECT_TRUE(m_app.GetMenuMgr()->GetFileMenu().IsItemEnabled(MI_PRINT));
}

TEST_F(ViewerTest, CompileRunWritesTheHelpFile)
{
    // The manual's sources are copied in so the compile writes into the temporary folder, not the
    // source tree.
    fs::copy(QK_TEST_SRC_DIR "/../manual", m_dir.File("src"));
    // Given a .hcf file and /CONVERT, the app compiles instead of opening windows. It exits with
    // code 0 and writes helpviewer.qkh beside the input.
    ASSERT_TRUE(m_app.Start({File("src/helpviewer.hcf"), String("/CONVERT")}));
    EXPECT_EQ(m_app.GetExitCode(), 0);
    EXPECT_EQ(Windows(), 0u);
    HelpDocInfo back;
    ASSERT_EQ(back.ReadHeader(File("src/helpviewer.qkh"), false), 0);
    EXPECT_EQ(back.aTitle, "Using the Help Viewer");
    EXPECT_EQ(back.pTopicTable->Count(), 6u);
    ASSERT_NE(back.pReader, nullptr);
    EXPECT_EQ(back.pReader->GetVersionNumber(), 1) << "the configuration's own [Main] Version";
}

// The build's compiler front end with no display at all: the compiled file
// appears only whole at OUT; a failed compile leaves OUT as it was and says
// why on standard error.
TEST(HelpCompileTool, RunsWithoutDisplayAndReplacesTheOutputOnlyWhenComplete)
{
    // This is a plain test, not the fixture, so there is no app, no sink and no XDG setup.
    test::TempDir dir;
    fs::copy(QK_TEST_SRC_DIR "/../manual", dir.File("src"));
    fs::create_directories(dir.File("out"));
    const std::string out = dir.File("out/manual.hlp");
    ASSERT_TRUE(test::WriteFile(out, "an older compiled file"));
    // No display and no platform named: the tool must not need one.
    struct Unset {
        std::vector<std::pair<std::string, std::string>> saved;
        Unset()
        {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                if (const char* v = std::getenv(name)) {
                    saved.emplace_back(name, v);
                    ::unsetenv(name);
                }
        }
        ~Unset()
        {
            for (const auto& [name, value] : saved)
                ::setenv(name.c_str(), value.c_str(), 1);
        }
    } unset;
    const std::string tool = QK_TEST_BIN_DIR "/bin/helpcompile";
    // Leak detection is switched off in the child only, through its environment.
    const test::ProgramOptions options{dir.Path(), {"ASAN_OPTIONS=detect_leaks=0"}};

    std::string hcf = test::ReadFile(dir.File("src/helpviewer.hcf"));
    const size_t language = hcf.find("Language=");
    ASSERT_NE(language, std::string::npos);
    std::string broken = hcf;
    // Only the Language line is swapped, up to its newline; the rest of the configuration is the
    // same as the valid one.
    broken.replace(language, hcf.find('\n', language) - language, "Language=49");
    ASSERT_TRUE(test::WriteFile(dir.File("src/broken.hcf"), broken));
    const test::ProgramResult failed =
        test::RunProgram({tool, dir.File("src/broken.hcf"), out}, std::nullopt, options);
    EXPECT_EQ(failed.exitCode, 1) << failed.error;
    EXPECT_NE(failed.error.find("No language!"), std::string::npos) << failed.error;
    // After the failed run the old output is intact and no leftover .qk_ file exists.
    EXPECT_EQ(test::ReadFile(out), "an older compiled file");
    EXPECT_FALSE(fs::exists(out + ".qk_"));

    const test::ProgramResult ok =
        test::RunProgram({tool, dir.File("src/helpviewer.hcf"), out}, std::nullopt, options);
    ASSERT_EQ(ok.exitCode, 0) << ok.error;
    EXPECT_FALSE(fs::exists(out + ".qk_"));
    // When an output path is given, the compile writes there only.
    EXPECT_FALSE(fs::exists(dir.File("src/helpviewer.qkh"))) << "nothing written beside the input";
    HelpDocInfo back;
    ASSERT_EQ(back.ReadHeader(String(out), false), 0);
    EXPECT_EQ(back.aTitle, "Using the Help Viewer");
}

TEST_F(ViewerTest, DebugWindowLogsEachRequestWhenAskedFor)
{
    struct Case {
        const char* value;
        bool window;
    } cases[] = {{"TRUE", true}, {"false", false}, {"0", true}, {"", false}};
    for (const Case& c : cases) {
        test::WriteFile(m_dir.File("config/zhelp.ini"),
                        std::string("[Debug]\nDebugHelpRequests=") + c.value + "\n");
        // The HelpDLL object is dropped on each round so the new ini value is read when the app
        // starts.
        delete static_cast<HelpDLL*>(GetAppData(HelpDLL::APPDATA_SLOT));
        ASSERT_TRUE(m_app.Start({}));
        ASSERT_EQ(m_app.GetDebugWindow() != nullptr, c.window) << c.value;
        if (c.window) {
            ById(File("demo.qkh"), "300");
            Request("Nonsense", "", "editor");
            const auto& lines = m_app.GetDebugWindow()->GetLines();
            // The unknown "Nonsense" event is logged too, so two requests give two lines.
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0], HelpDebugWindow::FormatLine(String("Help by ID"),
                                                            File("demo.qkh") + ": 300"));
        }
        m_app.Teardown();
    }
}
