// The faces hosts call: ZHelpInfo's paragraph text over a compiled manual
// (through its C entry points), its embedded window and slots, the update
// command starting a stand-in viewer; HelpPI's start-up timer, zoom steps
// and toolbox; the question window's geometry and keys.
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/HelpResIds.h"
#include "help/Topic.h"
#include "help/TopicHistory.h"
#include "help/TopicTable.h"
#include "help/base/HelpTextTools.h"
#include "help/base/HelpURL.h"
#include "help/compiler/HelpCompiler.h"
#include "help/faces/HelpPI.h"
#include "help/faces/ZHelpInfo.h"
#include "help/parser/HelpTokenList.h"
#include "help/tests/HelpTestUtil.h"
#include "help/view/HelpDoc.h"
#include "help/view/HelpViewWin.h"
#include "help/window/AboutDialog.h"
#include "help/window/ComplexHelpWindow.h"
#include "help/window/HelpQuestionWindow.h"
#include "platform/ui/Application.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MultiLineEdit.h"
#include "platform/ui/Printer.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/ToolBox.h"
#include "platform/ui/WorkWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace qk::test {
namespace {

namespace fs = std::filesystem;

// The faces manual compiled into `dir`; its path.
String CompileManual(const fs::path& dir)
{
    for (const auto& e : fs::directory_iterator(QK_TEST_SRC_DIR "/data/faces"))
        fs::copy(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
    EXPECT_TRUE(HelpCompiler::CreateHTMLHelpFile(String(dir / "manual.hcf"), 1, nullptr, nullptr));
    return String(dir / "manual.qkh");
}

class Faces : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetHelpEnvironment(m_home.Path());
        m_manual = CompileManual(m_dir.Path());
    }
    TempDir m_home, m_dir;
    String m_manual;
};

uint32_t CurrentId(HelpDocInfo* doc)
{
    Topic* t = doc && doc->pTopicTable ? doc->pTopicTable->GetCurObject() : nullptr;
    return t ? t->nId : 0;
}

// Runs the event loop until `done` holds, at most `ms`.
bool RunUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

TEST_F(Faces, HelpTextByParagraphs)
{
    // Through the C entry points, as a host that found them by name.
    ZHelpInfo* info = CreateZHelpInfo(&m_manual);
    ASSERT_NE(info, nullptr);
    struct Case {
        uint32_t id;
        uint16_t first, count, flags;
        const char* text;
    } const cases[] = {
        // Paragraph 0 of "paras" is empty: the first non-empty one counts.
        {2, 0, 1, 0, "First paragraph."},
        {2, 1, 1, 0, "First paragraph."},
        // Limited counts join by one line feed; empty paragraphs are skipped.
        {2, 1, 2, 0, "First paragraph.\nA heading"},
        {2, 1, 3, 0, "First paragraph.\nA heading\nSecond paragraph."},
        // Flag 1 leaves the heading out (and its paragraph does not count).
        {2, 1, 2, 1, "First paragraph.\nSecond paragraph."},
        // All from the second on: a line feed at every boundary.
        {2, 1, 0xFFFF, 0, "First paragraph.\n\nA heading\nSecond paragraph.\n\n\nThird paragraph."},
        {2, 1, 0xFFFF, 1, "First paragraph.\n\n\nSecond paragraph.\n\n\nThird paragraph."},
        // The title region ends a paragraph; link text is text.
        {1, 0, 1, 0, "Faces"},
        {1, 1, 2, 0, "Body one.\nBody two."},
        {1, 0, 0xFFFF, 1, "\nBody one.\n\nBody two."},
        // An anchored part that begins inside a list: with flag 1 the rest
        // of the list is left out too.
        {4, 0, 0xFFFF, 0, "Two\n\nThree\n\nAfter the list."},
        {4, 0, 0xFFFF, 1, "\n\n\n\nAfter the list."},
        {4, 0, 1, 1, "After the list."},
        // Beyond the last paragraph, an unknown id: nothing.
        {2, 40, 1, 0, ""},
        {99, 0, 1, 0, ""},
    };
    for (const Case& c : cases) {
        String text("stale");
        GetHelpText(info, c.id, c.first, c.count, c.flags, &text);
        EXPECT_EQ(text, c.text) << c.id << " " << c.first << " " << c.count << " " << c.flags;
    }
    // Without caches: nothing kept, no images, no wait cursor.
    HelpDocInfo& doc = *info->GetDocInfo();
    EXPECT_EQ(doc.aTopicCache.Count(), 0u);
    EXPECT_FALSE(doc.HasFlag(HelpDocInfo::FLAG_LOAD_IMAGES));
    EXPECT_TRUE(doc.HasFlag(HelpDocInfo::FLAG_NO_WAIT_CURSOR));
    // The creation name stays, whatever file is set later.
    const String* name = GetFileName(info);
    info->SetHelpFile(String(m_dir / "missing.qkh"));
    EXPECT_EQ(GetFileName(info), name);
    EXPECT_EQ(*name, m_manual);
    EXPECT_EQ(info->GetDocInfo(), nullptr);
    String text;
    GetHelpText(info, 2, 0, 1, 0, &text);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(info->HasHelpText(2));
    DeleteZHelpInfo(info);
}

TEST_F(Faces, EmbeddedWindowFollowsTheSlots)
{
    WorkWindow frame(nullptr);
    frame.SetSizePixel(Size(600, 400));
    ZHelpInfo info(m_manual, true);
    EXPECT_FALSE(info.IsAvailable(HELPSLOT_PRINT)); // no window yet
    info.CreateHelpWindow(&frame, true, true);
    info.ResizeHelpWindow(Point(0, 0), Size(600, 400));
    int changes = 0;
    info.SetTopicChangedHdl(Link([&changes](void*) {
        ++changes;
        return 0L;
    }));
    EXPECT_EQ(info.GetCurrentTopicId(), 1u);
    EXPECT_EQ(info.GetTopicTitle(2), "Paragraphs");
    auto available = [&info] {
        std::string out;
        for (uint16_t slot = 0; slot <= 8; ++slot)
            out += info.IsAvailable(slot) ? '1' : '0';
        return out;
    };
    EXPECT_EQ(available(), "000111110"); // start shown, no history; upgradable
    ASSERT_TRUE(info.ShowHelp(2));
    EXPECT_EQ(available(), "110111110");
    info.Execute(HELPSLOT_BACK);
    EXPECT_EQ(info.GetCurrentTopicId(), 1u);
    EXPECT_EQ(available(), "001111110");
    info.Execute(HELPSLOT_FORWARD);
    EXPECT_EQ(info.GetCurrentTopicId(), 2u);
    // An anchored id loads its page at the anchor; a keyword its topic.
    ASSERT_TRUE(info.ShowHelp(4));
    EXPECT_EQ(info.GetCurrentTopicId(), 3u);
    ASSERT_TRUE(info.ShowHelp(String("A heading")));
    EXPECT_EQ(info.GetCurrentTopicId(), 2u);
    ASSERT_TRUE(info.ShowHelp(ZHelpInfo::START_TOPIC));
    EXPECT_EQ(info.GetCurrentTopicId(), 1u);
    EXPECT_EQ(changes, 6);

    // Bookmarks are read once per document: no copies after the window
    // is made again.
    info.GetHelpWindow()->AddBookmarkEntry("Mark");
    ASSERT_EQ(info.GetDocInfo()->aBookmarks.Count(), 1u);
    info.GetDocInfo()->SaveBookmarks();
    info.DestroyHelpWindow();
    EXPECT_EQ(info.GetHelpWindow(), nullptr);
    ASSERT_NE(info.GetDocInfo(), nullptr); // the window never owned it
    info.CreateHelpWindow(&frame, true, true);
    EXPECT_EQ(info.GetHelpWindow()->GetDocInfo(), info.GetDocInfo());
    EXPECT_EQ(info.GetDocInfo()->aBookmarks.Count(), 1u);
    EXPECT_EQ(info.GetCurrentTopicId(), 1u);

    // Printing the shown topic on the host's printer, which stays the host's.
    Printer printer;
    printer.SetOutputFileName(String(m_dir / "topic.pdf"));
    ASSERT_TRUE(printer.StartJob("topic"));
    ASSERT_TRUE(info.PrintCurrent(&printer));
    ASSERT_TRUE(printer.EndJob());
    std::string out;
    const ProgramResult run = RunProgram({"/usr/bin/pdftotext", m_dir / "topic.pdf", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.error;
    out = run.output;
    EXPECT_NE(out.find("Body one."), std::string::npos) << out;
    EXPECT_NE(info.GetHelpWindow()->GetPrinter(), &printer);

    // Another file: the window shows it (the old document went after the
    // window let go of it); the same file again changes nothing.
    TempDir other;
    const String second = CompileManual(other.Path());
    info.SetHelpFile(second);
    HelpDocInfo* shown = info.GetDocInfo();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(info.GetHelpWindow()->GetDocInfo(), shown);
    EXPECT_EQ(info.GetHelpFile(), shown->aFileURL);
    info.SetHelpFile(second);
    EXPECT_EQ(info.GetDocInfo(), shown);
    RunUntil([] { return false; }, 50); // the window's timers run on the new document
}

TEST_F(Faces, UpdateStartsTheViewerWithTheUpdateRoot)
{
    // A stand-in viewer first on PATH records its argument vector.
    TempDir bin;
    const fs::path record = fs::path(m_dir.Path()) / "argv.txt";
    auto viewer = [&](const char* name) {
        WriteFile(fs::path(bin.Path()) / name,
                  "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record.string() + ".tmp'\nmv '" +
                      record.string() + ".tmp' '" + record.string() + "'\n");
        fs::permissions(fs::path(bin.Path()) / name, fs::perms::owner_all);
    };
    viewer("zhelp");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.Path() + ":" + path).c_str(), 1);
    WorkWindow frame(nullptr);
    ZHelpInfo info(m_manual);
    info.CreateHelpWindow(&frame, false, true);
    ASSERT_TRUE(info.IsAvailable(HELPSLOT_UPDATE));
    const std::string expected = std::string(ZHelpInfo::DOWNLOAD_ARGUMENT) + "file://" +
                                 fs::path(m_dir.Path()).parent_path().string() + "/";
    info.Execute(HELPSLOT_UPDATE);
    ASSERT_TRUE(RunUntil([&] { return fs::exists(record); }));
    EXPECT_EQ(ReadFile(record), (fs::path(bin.Path()) / "zhelp").string() + "\n" + expected + "\n");
    // The titles were read, so the open document never reads the file again.
    EXPECT_EQ(info.GetDocInfo()->pReader->GetTitlesOffset(), 0u);
    EXPECT_EQ(info.GetDocInfo()->pReader->GetKeywordsOffset(), 0u);

    // The registry entry names the viewer when it is there.
    fs::remove(record);
    viewer("other-viewer");
    WriteFile(fs::path(m_home.Path()) / "qkregistry.ini",
              "[ZHelp]\nServer=" + (fs::path(bin.Path()) / "other-viewer").string() + "\n");
    info.Execute(HELPSLOT_UPDATE);
    ASSERT_TRUE(RunUntil([&] { return fs::exists(record); }));
    EXPECT_EQ(ReadFile(record),
              (fs::path(bin.Path()) / "other-viewer").string() + "\n" + expected + "\n");
    setenv("PATH", path.c_str(), 1);
    // The root of the file system has no parent.
    EXPECT_EQ(ZHelpInfo::GetUpdateArgument("file:///"), "/Download=file:///");
    EXPECT_EQ(ZHelpInfo::GetUpdateArgument("file:///a/b/"), "/Download=file:///a/");
}

// ---------------------------------------------------------------- HelpPI

class PlugIn : public Faces {
protected:
    void SetUp() override
    {
        Faces::SetUp();
        m_frame.SetSizePixel(Size(500, 360));
        m_frame.Show();
        m_pi.reset(CreateHelpPI(&m_frame));
        ASSERT_NE(m_pi, nullptr);
        Resize(m_pi.get());
        *GetTopicChangedHdl(m_pi.get()) = Link([this](void* pi) {
            m_titles.emplace_back(GetTopicTitle(static_cast<HelpPI*>(pi)));
            return 0L;
        });
    }
    void TearDown() override
    {
        DeleteHelpPI(m_pi.release());
        InteractionSink::Set(nullptr);
    }
    bool Serve() const
    {
        return RunUntil([this] { return !m_pi->IsRequestPending(); });
    }
    uint32_t Current() const { return CurrentId(m_pi->GetHelpWindow()->GetDocInfo()); }

    struct NoDelete {
        void operator()(HelpPI*) const {}
    };
    WorkWindow m_frame{nullptr};
    std::unique_ptr<HelpPI, NoDelete> m_pi;
    std::vector<std::string> m_titles;
};

TEST_F(PlugIn, ServesTheLastRequestWhenIdle)
{
    EXPECT_EQ(GetTopicTitle(m_pi.get()), nullptr);
    // The window fills its parent, 1 pixel narrower and 1 taller.
    EXPECT_EQ(m_pi->GetHelpWindow()->GetSizePixel(), Size(499, 361));
    // A burst: only the last request is loaded.
    LoadTopic(m_pi.get(), &m_manual, 2);
    LoadTopic(m_pi.get(), &m_manual, 3);
    ASSERT_TRUE(Serve());
    EXPECT_EQ(Current(), 3u);
    EXPECT_EQ(m_titles, std::vector<std::string>{"Lists"});
    // The same topic again loads nothing; an anchored id loads its page.
    LoadTopic(m_pi.get(), &m_manual, 3);
    ASSERT_TRUE(Serve());
    EXPECT_EQ(m_titles.size(), 1u);
    LoadTopic(m_pi.get(), &m_manual, 4);
    ASSERT_TRUE(Serve());
    EXPECT_EQ(Current(), 3u);
    EXPECT_EQ(m_titles.size(), 2u);
    // A keyword loads its first topic, shown from the keyword's heading on.
    const String keyword("A heading");
    LoadKeywordTopic(m_pi.get(), &m_manual, &keyword);
    ASSERT_TRUE(Serve());
    EXPECT_EQ(Current(), 2u);
    const HelpDoc& shown = *m_pi->GetHelpWindow()->GetMainView()->GetDoc();
    const HelpTokenList& tokens = *shown.pTokenList;
    size_t heading = 0, first = 0;
    for (size_t i = 0; i < tokens.Count(); ++i) {
        if (first == 0 && tokens.GetObject(i)->aText == "paragraph.")
            first = i;
        if (tokens.GetObject(i)->aText == "A ")
            heading = i;
    }
    ASSERT_GT(heading, first);
    // (The page fits the window, so the place shows in the history only.)
    const TopicHistoryInfo* place = m_pi->GetHelpWindow()->GetDocInfo()->aHistory.GetCurrent();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->nPos, heading - 1); // the heading's style start
    EXPECT_STREQ(GetTopicTitle(m_pi.get()), "Paragraphs");

    // Pending input holds a request back; it is served once the loop idles.
    LoadTopic(m_pi.get(), &m_manual, 1);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(m_frame.GetQWidget(), &key);
    m_pi->TimerStartUp(nullptr);
    EXPECT_TRUE(m_pi->IsRequestPending());
    EXPECT_EQ(Current(), 2u);
    ASSERT_TRUE(Serve());
    EXPECT_EQ(Current(), 1u);
}

TEST_F(PlugIn, KeepsDocumentsAndOpensABadFileOnce)
{
    LoadTopic(m_pi.get(), &m_manual, 2);
    ASSERT_TRUE(Serve());
    HelpDocInfo* first = m_pi->GetHelpWindow()->GetDocInfo();
    const String missing(m_dir / "missing.qkh");
    for (int i = 0; i < 3; ++i) {
        LoadTopic(m_pi.get(), &missing, 1);
        ASSERT_TRUE(Serve());
        LoadTopic(m_pi.get(), &m_manual, 3);
        ASSERT_TRUE(Serve());
    }
    EXPECT_EQ(m_pi->GetDocInfoCount(), 2u);
    // Back on the first file: the same document, its history kept.
    EXPECT_EQ(m_pi->GetHelpWindow()->GetDocInfo(), first);
    EXPECT_EQ(Current(), 3u);
    EXPECT_GE(first->aHistory.Count(), 2u);
}

TEST_F(PlugIn, StopHoldsRequestsAndZoomStepsStopAtTheEnds)
{
    ToolBox& box = *m_pi->GetHelpWindow()->GetToolBox();
    ASSERT_TRUE(box.SelectItem(TBI_STOP));
    EXPECT_TRUE(box.IsItemChecked(TBI_STOP));
    LoadTopic(m_pi.get(), &m_manual, 2);
    LoadTopic(m_pi.get(), &m_manual, 3);
    RunUntil([] { return false; }, 150);
    EXPECT_EQ(Current(), 0u);
    ASSERT_TRUE(box.SelectItem(TBI_STOP)); // released: the last request is served
    ASSERT_TRUE(Serve());
    EXPECT_EQ(Current(), 3u);

    struct Case {
        uint16_t percent, scale, step;
    } const cases[] = {{5, 10, 0}, {600, 500, 0}, {100, 100, 2}, {120, 120, 4}, {150, 150, 6}};
    for (const Case& c : cases) {
        ChangeScale(m_pi.get(), c.percent);
        EXPECT_EQ(GetCurScale(m_pi.get()), c.scale) << c.percent;
        EXPECT_EQ(m_pi->GetScaleStep(), c.step) << c.percent;
    }
    ChangeScale(m_pi.get(), 100);
    std::vector<uint16_t> seen;
    while (box.IsItemEnabled(TBI_LARGER) && box.SelectItem(TBI_LARGER))
        seen.push_back(GetCurScale(m_pi.get()));
    EXPECT_EQ(seen, (std::vector<uint16_t>{110, 120, 133, 166}));
    seen.clear();
    while (box.IsItemEnabled(TBI_SMALLER) && box.SelectItem(TBI_SMALLER))
        seen.push_back(GetCurScale(m_pi.get()));
    EXPECT_EQ(seen, (std::vector<uint16_t>{133, 120, 110, 100, 85, 75}));
    EXPECT_TRUE(box.IsItemEnabled(TBI_LARGER));
}

TEST_F(PlugIn, QuestionBuildsASearchResultTopic)
{
    ToolBox& box = *m_pi->GetHelpWindow()->GetToolBox();
    // Without a document the button turns itself off.
    ASSERT_TRUE(box.SelectItem(TBI_QUESTION));
    EXPECT_FALSE(box.IsItemEnabled(TBI_QUESTION));
    LoadTopic(m_pi.get(), &m_manual, 1);
    ASSERT_TRUE(Serve());
    box.EnableItem(TBI_QUESTION, true);
    QTimer::singleShot(0, [this] {
        HelpQuestionWindow* question = m_pi->GetQuestionWindow();
        ASSERT_NE(question, nullptr);
        question->SetQuestion("  lists\nparagraph ");
        QTest::keyClick(question->GetField()->GetQWidget(), Qt::Key_Return);
    });
    ASSERT_TRUE(box.SelectItem(TBI_QUESTION));
    EXPECT_EQ(m_pi->GetQuestion(), "listsparagraph");
    EXPECT_TRUE(box.IsItemEnabled(TBI_QUESTION));
}

// ---------------------------------------------------------- question window

TEST(QuestionWindow, GeometryCoversTheParentOrFramesInsideTheApplication)
{
    const Size chars(8, 16); // 2 pixels per unit across and down
    const Rectangle app(Point(0, 0), Size(1000, 800));
    // A roomy parent: covered, one pixel beyond on each side.
    auto g = HelpQuestionWindow::CalcGeometry(Rectangle(Point(100, 100), Size(600, 400)), app,
                                              Size(120, 14), chars, 0);
    EXPECT_FALSE(g.framed);
    EXPECT_EQ(g.window, Rectangle(Point(99, 99), Size(601, 401)));
    EXPECT_EQ(g.prompt, Point(20, 20));
    EXPECT_EQ(g.field, Point(20, 74));
    EXPECT_EQ(g.fieldSize, Size(400, 40));
    EXPECT_TRUE(g.cancelShown);
    EXPECT_EQ(g.search, Point((440 - 160 - 20) / 2, 154));
    EXPECT_EQ(g.cancel, Point(g.search.x + 80 + 20, 154));
    // Narrower than the field but wider than 40 pixels: the parent's width.
    g = HelpQuestionWindow::CalcGeometry(Rectangle(Point(100, 100), Size(200, 400)), app,
                                         Size(120, 14), chars, 0);
    EXPECT_FALSE(g.framed);
    EXPECT_EQ(g.window.GetWidth(), 201);
    EXPECT_EQ(g.fieldSize.width, 160);
    EXPECT_FALSE(g.cancelShown);           // 200 pixels hold no two buttons and their gaps
    EXPECT_EQ(g.search.x, (200 - 80) / 2); // only Search, centred
    // A narrow, low parent near the right edge: framed, its own size,
    // moved back and kept inside the application window.
    g = HelpQuestionWindow::CalcGeometry(Rectangle(Point(980, 30), Size(30, 40)), app,
                                         Size(120, 14), chars, 5);
    EXPECT_TRUE(g.framed);
    EXPECT_EQ(g.window.GetSize(), Size(440, 218));
    EXPECT_EQ(g.window.right, 999);
    EXPECT_EQ(g.window.top, 0);
}

TEST(QuestionWindow, ReturnAsksEscapeAndLeavingCancel)
{
    WorkWindow frame(nullptr);
    frame.SetSizePixel(Size(500, 300));
    frame.Show();
    struct Case {
        std::function<void(HelpQuestionWindow&)> act;
        uint16_t result;
    } const cases[] = {
        {[](HelpQuestionWindow& w) { QTest::keyClick(w.GetField()->GetQWidget(), Qt::Key_Return); },
         1}, // even with an empty field
        {[](HelpQuestionWindow& w) { QTest::keyClick(w.GetField()->GetQWidget(), Qt::Key_Escape); },
         0},
        {[](HelpQuestionWindow& w) { w.GetSearchButton()->Click(); }, 1},
        {[&frame](HelpQuestionWindow&) {
             QApplication::setActiveWindow(frame.GetQWidget()->window());
             frame.GrabFocus();
         },
         0}, // the focus went elsewhere
    };
    for (const Case& c : cases) {
        HelpQuestionWindow question(&frame);
        QTimer::singleShot(0, [&] {
            QApplication::setActiveWindow(question.GetQWidget());
            question.GetField()->GrabFocus();
            QApplication::processEvents();
            c.act(question);
        });
        EXPECT_EQ(question.Execute(), c.result);
    }
    HelpQuestionWindow shown(&frame);
    shown.SetQuestion("How do I print?");
    QTimer::singleShot(0, [&shown] {
        if (const char* dir = std::getenv("QK_SCREENSHOT_DIR"))
            shown.GetQWidget()->grab().save(QString(dir) + "/question.png");
        shown.EndPopup(0);
    });
    EXPECT_EQ(shown.Execute(), 0);
}

TEST(QuestionWindow, StopWordsOnlyForGermanLanguages)
{
    struct Case {
        const char* word;
        uint16_t language;
        bool bad;
    } const cases[] = {{"wie", 1031, true},    {"wie", 1033, false}, {"wieso", 1031, false},
                       {"Machen", 2055, true}, {"KANN", 5127, true}, {"ich", 1036, false}};
    for (const Case& c : cases)
        EXPECT_EQ(lcl_IsBadWord(c.word, c.language), c.bad) << c.word << " " << c.language;
}

TEST(AboutBox, ShowsTheCallersLine)
{
    WorkWindow frame(nullptr);
    AboutDialog about(&frame);
    ASSERT_TRUE(about.IsValid()) << about.GetError();
    about.SetCustomText("Licensed to the test");
    EXPECT_EQ(about.GetControl(AboutDialog::ID_CUSTOM)->GetText(), "Licensed to the test");
    if (const char* dir = std::getenv("QK_SCREENSHOT_DIR")) {
        about.Show();
        about.GetQWidget()->grab().save(QString(dir) + "/about.png");
    }
}

} // namespace
} // namespace qk::test
