// Topic views offscreen: keys and the scroll bar, link hover and click,
// selection by dragging with auto-scroll, popups (read from the sample help
// file) and how they close, nested popups, the context menu, balloons, the
// print progress dialog's Cancel, the popup placement formula.
#include "help/view/HelpViewWin.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/TopicTable.h"
#include "help/tests/HelpTestUtil.h"
#include "help/view/HelpPrintDialog.h"
#include "help/view/HelpSelection.h"
#include "help/view/HelpViewOwner.h"
#include "help/view/HelpViewWinPopup.h"
#include "help/view/XHelpLink.h"
#include "platform/ui/Application.h"
#include "platform/ui/Balloon.h"
#include "platform/ui/CommandEvent.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/KeyEvent.h"
#include "platform/ui/MouseEvent.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Printer.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WorkWindow.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace qk::test {
namespace {

using namespace HelpTokenKind;

// Records what the view asks of its owner: link clicks by topic id, the arguments of LoadTopic and
// a name for each menu command, so the tests compare these vectors after the fact.
class RecordingOwner : public HelpViewOwner {
public:
    void ProcessLink(XHelpLink* link, HelpViewWin*) override { clicked.push_back(link->nTopicId); }
    // Reports success and keeps `how`. The Escape and Back tests each expect exactly one entry, 1.
    bool LoadTopic(uint16_t how) override
    {
        loads.push_back(how);
        return true;
    }
    void StartSearch(const String*) override { calls.push_back("search"); }
    void AddBookmark(const String&) override { calls.push_back("bookmark"); }
    void AnnotateCurTopic() override { calls.push_back("annotate"); }
    void ViewWindowScrolled(HelpViewWin*) override {}
    // Gives the view whatever printer the test set, nullptr unless the menu or cancel test set
    // one.
    Printer* GetPrinter() override { return printer; }
    void PrintCurTopic() override { calls.push_back("print"); }
    uint16_t GetHelpMode() const override { return 1; }
    const OutputDevice* GetScreenReference() const override { return nullptr; }

    std::vector<uint32_t> clicked;
    std::vector<uint16_t> loads;
    std::vector<std::string> calls;
    // Not owned. The tests point it at a Printer on their own stack that outlives each use.
    Printer* printer = nullptr;
};

// Answers every popup menu with `choice` and notes which items were
// enabled; print dialogs are confirmed.
class MenuSink : public InteractionSink {
public:
    short ExecuteDialog(Dialog&) override { return 0; }
    short ExecuteMessBox(MessBox&) override { return 0; }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return true; }
    uint16_t ExecutePopupMenu(PopupMenu& menu, Window*, Point) override
    {
        // Item 105 is the one the menu test chooses for Back. The flag is overwritten on each
        // menu, so it describes only the most recent one.
        backEnabled = menu.IsItemEnabled(105);
        return choice;
    }
    // 0 until a test sets an item id before opening the context menu.
    uint16_t choice = 0;
    bool backEnabled = true;
};

// Each test gets its own config home and its own copy of the sample folder. It reads the header of
// sample.hcf and puts a 400x200 view inside a 500x300 frame.
class HelpView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetHelpEnvironment(m_home.Path());
        CopySample(m_dir.Path());
        // A result other than 0 stops the test before any window exists.
        ASSERT_EQ(m_info.ReadHeader(String(m_dir / "sample.hcf"), false), 0);
        m_info.SetFlag(HelpDocInfo::FLAG_FORMATTING, true); // the main window sets it when shown
        m_frame = std::make_unique<WorkWindow>(nullptr);
        m_frame->SetSizePixel(Size(500, 300));
        m_view = std::make_unique<HelpViewWin>(m_frame.get(), &m_info, true);
        m_view->SetSizePixel(Size(400, 200));
        // Both the view and its document call back into the owner, so both pointers are set.
        // Otherwise clicks or commands would reach no recorder.
        m_view->pOwner = &m_owner;
        m_view->GetDoc()->pOwner = &m_owner;
    }
    void TearDown() override
    {
        // The view is destroyed before its parent frame, the reverse of the order in which they
        // were made.
        m_view.reset();
        m_frame.reset();
    }

    // `lines` paragraphs of five words; paragraph 3 holds a link to 42.
    void ShowParagraphs(int lines)
    {
        // Each paragraph is "LineN " followed by four "word " tokens and a LINE_END. For example,
        // ShowParagraphs(2) gives "Line0 word word word word" and "Line1 word word word word".
        // Paragraph 3 also holds a LINK token to topic 42 after its first word.
        auto list = std::make_unique<HelpTokenList>();
        for (int i = 0; i < lines; ++i) {
            list->Append(std::make_unique<HelpToken>(String("Line" + std::to_string(i) + " ")));
            if (i == 3)
                list->Append(std::make_unique<HelpToken>(LINK, String("target"), 42));
            for (int w = 0; w < 4; ++w)
                list->Append(std::make_unique<HelpToken>(String("word ")));
            list->Append(std::make_unique<HelpToken>(LINE_END));
        }
        // The lines in pLineList and the links in aHyperList exist only after FormatDoc lays out
        // the list that was just set.
        m_view->SetTokenList(std::move(list));
        m_view->FormatDoc();
    }
    Point PixelOf(Point logic) const
    {
        // Removes the scroll offset before mapping to pixels. With nScrollY at 30, a document y of
        // 130 maps to a window y of 100 before conversion.
        return m_view->LogicToPixel(Point(logic.x, logic.y - m_view->GetDoc()->nScrollY));
    }
    // Sends a key event with character 0, so only the key code matters.
    void Key(uint16_t code) { m_view->KeyInput(KeyEvent(0, KeyCode(code))); }

    TempDir m_home, m_dir;
    HelpDocInfo m_info;
    RecordingOwner m_owner;
    std::unique_ptr<WorkWindow> m_frame;
    std::unique_ptr<HelpViewWin> m_view;
};

TEST_F(HelpView, KeysAndBarScrollWithinTheText)
{
    ShowParagraphs(100);
    HelpDoc& doc = *m_view->GetDoc();
    // One hundred paragraphs overflow the 200-pixel view, so the bar must be shown.
    ASSERT_TRUE(m_view->IsScrollBarVisible());
    const long total = doc.pLineList->GetHeight();
    // The largest scroll position: the text height minus the height of the visible area.
    const long maxY = total - m_view->CalcVisArea().GetHeight();
    ASSERT_GT(maxY, 0);
    // The bar's range is the whole text height, not maxY.
    EXPECT_EQ(m_view->GetScrollRange(), total);

    // At the top, Up is clamped and the position stays 0.
    Key(KEY_UP);
    EXPECT_EQ(doc.nScrollY, 0);
    Key(KEY_DOWN);
    EXPECT_EQ(doc.nScrollY, HelpViewWin::SCROLL_LINE);
    Key(KEY_PAGEDOWN);
    EXPECT_GT(doc.nScrollY, HelpViewWin::SCROLL_LINE);
    // Two hundred pages is far more than the text holds. The position must stop at maxY, not go
    // past it.
    for (int i = 0; i < 200; ++i)
        Key(KEY_PAGEDOWN);
    EXPECT_EQ(doc.nScrollY, maxY);
    for (int i = 0; i < 200; ++i)
        Key(KEY_PAGEUP);
    EXPECT_EQ(doc.nScrollY, 0);

    // Setting the thumb and calling ScrollHdl directly acts like dragging the bar. A thumb of 1500
    // units becomes nScrollY 1500, which is 15 units for each pixel.
    m_view->GetScrollBar()->SetThumbPos(1500);
    m_view->ScrollHdl(m_view->GetScrollBar());
    EXPECT_EQ(doc.nScrollY, 1500); // 100 pixels

    // Escape goes back through the owner.
    Key(KEY_ESCAPE);
    // Escape goes to LoadTopic with 1.
    EXPECT_EQ(m_owner.loads, std::vector<uint16_t>{1});
}

TEST_F(HelpView, LinksHighlightOnHoverAndFollowOnClick)
{
    ShowParagraphs(10);
    HelpDoc& doc = *m_view->GetDoc();
    // Only paragraph 3 holds a link, so exactly one area is laid out.
    ASSERT_EQ(doc.aHyperList.Count(), 1u);
    const HelpLink& area = *doc.aHyperList.GetObject(0);
    // A point in the horizontal middle of the link, 10 units below its top, converted to pixels.
    const Point inside = PixelOf(Point(area.nX + area.aSize.width / 2, area.nY + 10));
    m_view->MouseMove(MouseEvent(inside, 0, 0, 0));
    EXPECT_EQ(m_view->pHotLink, doc.aHyperList.GetObject(0));
    // Pixel (1,1) lies in paragraph 0, away from the link, so the highlight clears.
    m_view->MouseMove(MouseEvent(Point(1, 1), 0, 0, 0));
    EXPECT_EQ(m_view->pHotLink, nullptr);

    // A press and release both on the link call ProcessLink with the token's topic, 42.
    m_view->MouseButtonDown(MouseEvent(inside, 1, MOUSE_LEFT, 0));
    m_view->MouseButtonUp(MouseEvent(inside, 1, MOUSE_LEFT, 0));
    EXPECT_EQ(m_owner.clicked, std::vector<uint32_t>{42});
    // Beside the link nothing is followed.
    m_view->MouseButtonDown(MouseEvent(Point(inside.x, inside.y + 60), 1, MOUSE_LEFT, 0));
    EXPECT_EQ(m_owner.clicked.size(), 1u);
}

TEST_F(HelpView, AJumpThatLaysTheTextOutAgainDropsTheHighlightedLink)
{
    // Short enough to be laid out without the bar; a jump into it lays it
    // out again with room for the bar, and the old layout's links go.
    ShowParagraphs(6);
    // Six paragraphs fit into 200 pixels, so the first layout has no bar.
    ASSERT_FALSE(m_view->IsScrollBarVisible());
    HelpDoc& doc = *m_view->GetDoc();
    ASSERT_EQ(doc.aHyperList.Count(), 1u);
    const HelpLink& area = *doc.aHyperList.GetObject(0);
    m_view->MouseMove(
        MouseEvent(PixelOf(Point(area.nX + area.aSize.width / 2, area.nY + 10)), 0, 0, 0));
    ASSERT_NE(m_view->pHotLink, nullptr);

    // Jumping to token 20 lays the text out again, and the hot link must be cleared along with the
    // old areas.
    m_view->ShowToken(20);
    EXPECT_EQ(m_view->pHotLink, nullptr);
    m_view->Invalidate();
    // Repaints after the jump, so drawing runs with the cleared hot link.
    m_view->Update(); // draws the highlight again, if any
}

TEST_F(HelpView, DraggingSelectsAndScrollsOnItsOwn)
{
    ShowParagraphs(100);
    HelpDoc& doc = *m_view->GetDoc();
    // Line object 1. The press starts one unit inside its left edge, at document y 130.
    const TextLine& first = *doc.pLineList->GetObject(1);
    const Point start = PixelOf(Point(first.nX + 1, 130));
    m_view->MouseButtonDown(MouseEvent(start, 1, MOUSE_LEFT, 0));
    // Moving with the left button held is what creates pSelection.
    m_view->MouseMove(MouseEvent(start, 0, MOUSE_LEFT, 0));
    ASSERT_TRUE(doc.pSelection);
    // Three line heights lower, which stretches the selection over further paragraphs.
    const Point later = PixelOf(Point(first.nX + 1, 130 + 3 * first.nHeight));
    m_view->MouseMove(MouseEvent(later, 0, MOUSE_LEFT, 0));
    String text, rtf;
    doc.CreateClipboardStrings(text, rtf, true);
    // "Line0 " plus "word " is 11 characters, so the first 12 should end with the "w" of the next
    // word.
    EXPECT_EQ(text.substr(0, 12), "Line0 word w") << text;
    EXPECT_NE(text.find("Line2"), std::string::npos) << text;

    // Below the window: the view scrolls each time the timer runs out.
    m_view->MouseMove(MouseEvent(Point(start.x, 250), 0, MOUSE_LEFT, 0));
    EXPECT_TRUE(m_view->aScrollTimer.IsActive());
    // Calling TimerAction runs one tick of the timer without waiting for it. Each tick should
    // scroll further.
    m_view->TimerAction(&m_view->aScrollTimer);
    const long once = doc.nScrollY;
    EXPECT_GT(once, 0);
    m_view->TimerAction(&m_view->aScrollTimer);
    EXPECT_GT(doc.nScrollY, once);
    // Releasing the button must stop the timer.
    m_view->MouseButtonUp(MouseEvent(Point(start.x, 250), 1, MOUSE_LEFT, 0));
    EXPECT_FALSE(m_view->aScrollTimer.IsActive());
    doc.CreateClipboardStrings(text, rtf, true);
    // After two ticks the selection should reach paragraph 9.
    EXPECT_NE(text.find("Line9"), std::string::npos) << text;
}

TEST_F(HelpView, PopupsOpenReadTheirTopicAndCloseOnAKey)
{
    ShowParagraphs(10);
    // The popup reads the current topic, so topic 100 is made current first.
    ASSERT_TRUE(m_info.pTopicTable->Seek(100));
    // Constructing the popup adds it to the view's list. The test never deletes it.
    auto* popup = new HelpViewWinPopup(m_view.get(), nullptr, &m_info, Point(500, 500));
    ASSERT_TRUE(popup->HasTokens());
    EXPECT_EQ(m_view->GetPopups().size(), 1u);
    // As wide as its text needs, at least the minimum.
    const Size size = popup->GetSizePixel();
    EXPECT_GE(popup->PixelToLogic(size).width, 1);
    // The width limit is the larger of three quarters of the view's output width and MIN_WIDTH,
    // converted to pixels, plus 2 pixels.
    EXPECT_LE(size.width, m_view->LogicToPixel(Size(std::max(m_view->GetOutputSize().width * 3 / 4,
                                                             HelpViewWinPopup::MIN_WIDTH),
                                                    0))
                                  .width +
                              2);

    // Screenshots are taken only when the variable names a folder.
    if (std::getenv("QK_SCREENSHOT_DIR")) {
        m_frame->Show();
        const QImage shot = m_frame->GetQWidget()->grab().toImage();
        shot.save(
            QString::fromStdString(std::string(std::getenv("QK_SCREENSHOT_DIR")) + "/view.png"));
        popup->GetQWidget()->grab().save(
            QString::fromStdString(std::string(std::getenv("QK_SCREENSHOT_DIR")) + "/popup.png"));
    }

    // A plain letter key closes the popup.
    popup->KeyInput(KeyEvent(U'z', KeyCode(KEY_Z)));
    EXPECT_FALSE(popup->IsAlive());
    EXPECT_TRUE(m_view->aPopupKillTimer.IsActive());
    // It is deleted later, when the view's kill timer fires.
    EXPECT_EQ(m_view->GetPopups().size(), 1u); // deleted later, not in its own handler
    m_view->TimerAction(&m_view->aPopupKillTimer);
    EXPECT_TRUE(m_view->GetPopups().empty());

    // A click beside any link closes a popup too; the view's end deletes it.
    new HelpViewWinPopup(m_view.get(), nullptr, &m_info, Point(0, 0));
    HelpViewWinPopup* second = m_view->GetPopups().back();
    second->MouseButtonDown(MouseEvent(Point(1, 1), 1, MOUSE_LEFT, 0));
    EXPECT_FALSE(second->IsAlive());
}

TEST_F(HelpView, PopupLinksInAPopupOpenANestedOne)
{
    ShowParagraphs(3);
    // The target "Popup" makes the link a LINK_POPUP rather than a plain jump.
    WriteFile(m_dir / "pop1.htm",
              "<html><body><p><a href=\"pop2.htm\" target=\"Popup\">more</a></p></body></html>");
    WriteFile(m_dir / "pop2.htm", "<html><body><p>Second level</p></body></html>");
    TopicTable& table = *m_info.pTopicTable;
    // Looks up the topic by its URL under the sample folder.
    const uint32_t first = table.FindURLTopic(m_info.aFolderURL + "pop1.htm");
    ASSERT_TRUE(table.Seek(first));
    auto* outer = new HelpViewWinPopup(m_view.get(), nullptr, &m_info, Point(500, 500));
    ASSERT_TRUE(outer->HasTokens());
    HelpDoc& outerDoc = *outer->GetDoc();
    ASSERT_EQ(outerDoc.aHyperList.Count(), 1u);
    const HelpLink& link = *outerDoc.aHyperList.GetObject(0);
    EXPECT_EQ(link.cKind, LINK_POPUP);

    // One unit inside the link's top-left corner, in the popup's own coordinates.
    const Point at = outer->LogicToPixel(Point(link.nX + 1, link.nY + 1));
    outer->MouseButtonDown(MouseEvent(at, 1, MOUSE_LEFT, 0));
    ASSERT_EQ(m_view->GetPopups().size(), 2u);
    // The outer popup stays in the list while the inner one is appended.
    EXPECT_FALSE(outer->IsAlive()); // the outer one makes way
    HelpViewWinPopup* inner = m_view->GetPopups().back();
    ASSERT_TRUE(inner->IsAlive());
    String text, rtf;
    inner->GetDoc()->CreateClipboardStrings(text, rtf, false);
    EXPECT_EQ(text, "Second level");
    EXPECT_EQ(table.GetCurObject()->nId, first); // the current topic is kept

    // A popup link to a topic that is gone opens nothing.
    const std::unique_ptr<Topic> gone(table.Get(link.nTopicId));
    table.Remove(gone.get());
    // This popup also reads pop1, so it has the same link at the same pixel.
    auto* again = new HelpViewWinPopup(m_view.get(), nullptr, &m_info, Point(500, 500));
    again->MouseButtonDown(MouseEvent(at, 1, MOUSE_LEFT, 0));
    // Three popups are listed: outer, inner and again. The click added none.
    EXPECT_EQ(m_view->GetPopups().size(), 3u);
    EXPECT_TRUE(again->IsAlive());

    inner->KeyInput(KeyEvent(U'z', KeyCode(KEY_Z)));
    // After one tick of the kill timer the list is expected to be empty, `again` included.
    m_view->TimerAction(&m_view->aPopupKillTimer);
    EXPECT_TRUE(m_view->GetPopups().empty());
}

TEST_F(HelpView, ContextMenuCommandsGoToTheOwner)
{
    ShowParagraphs(3);
    auto sink = std::make_unique<MenuSink>();
    MenuSink* menus = sink.get();
    // Answers every menu and dialog without user input. It is reset at the end so later tests
    // don't inherit it.
    InteractionSink::Set(std::move(sink));
    test::TempDir out;
    Printer printer;
    // Output goes to a PDF file in a temporary folder.
    printer.SetOutputFileName(out / "menu.pdf");
    m_owner.printer = &printer;
    const struct {
        uint16_t id;
        const char* call;
    } cases[] = {{101, "bookmark"}, {103, "annotate"}, {104, "print"}, {106, "search"}};
    for (const auto& c : cases) {
        menus->choice = c.id;
        m_owner.calls.clear();
        m_view->Command(CommandEvent(Point(5, 5), COMMAND_CONTEXTMENU, true));
        EXPECT_EQ(m_owner.calls, std::vector<std::string>{c.call}) << c.id;
    }
    // The print command must not leave the printer's job running.
    EXPECT_FALSE(printer.IsJobActive()); // the print's job was ended
    // Back is offered only with a topic to go back to.
    EXPECT_FALSE(menus->backEnabled);
    // Two history entries give Back a topic to return to.
    m_info.aHistory.Insert(std::make_unique<TopicHistoryInfo>(100, 0));
    m_info.aHistory.Insert(std::make_unique<TopicHistoryInfo>(201, 0));
    menus->choice = 105;
    m_view->Command(CommandEvent(Point(5, 5), COMMAND_CONTEXTMENU, true));
    EXPECT_TRUE(menus->backEnabled);
    EXPECT_EQ(m_owner.loads, std::vector<uint16_t>{1});
    // Restores the default so later tests see no MenuSink.
    InteractionSink::Set(nullptr);
}

TEST_F(HelpView, BalloonShowsTheAnnotationOverItsMark)
{
    ASSERT_TRUE(m_info.pTopicTable->Seek(100));
    // The note is filed under topic 100, which is current and matches the token's id below.
    m_info.aAnnotations.Insert(100, std::make_unique<Annotation>(String("My own note"), 100));
    QImage mark(16, 16, QImage::Format_ARGB32);
    mark.fill(Qt::yellow);
    auto list = std::make_unique<HelpTokenList>();
    // The 16x16 mark is laid out as a link area, the only one in this text.
    list->Append(std::make_unique<HelpToken>(ANNOTATION, Graphic(mark), 100));
    list->Append(std::make_unique<HelpToken>(String("text")));
    list->Append(std::make_unique<HelpToken>(LINE_END));
    m_view->SetTokenList(std::move(list));
    m_view->FormatDoc();
    HelpDoc& doc = *m_view->GetDoc();
    ASSERT_EQ(doc.aHyperList.Count(), 1u);
    const HelpLink& area = *doc.aHyperList.GetObject(0);
    // Hides first, so a balloon left over from earlier cannot satisfy the check.
    Balloon::Hide();
    m_view->MouseMove(MouseEvent(PixelOf(Point(area.nX + 5, area.nY + 5)), 0, 0, 0));
    // Hovering only starts a timer. The balloon waits for the tick.
    EXPECT_TRUE(m_view->aHoverTimer.IsActive());
    m_view->TimerAction(&m_view->aHoverTimer);
    EXPECT_EQ(Balloon::GetShownText(), "My own note");
    Balloon::Hide();
    // Over plain text there is nothing to say.
    m_view->MouseMove(MouseEvent(Point(390, 190), 0, 0, 0));
    m_view->TimerAction(&m_view->aHoverTimer);
    EXPECT_EQ(Balloon::GetShownText(), "");
}

TEST_F(HelpView, PrintCancelAbortsTheJobOnceFromTheEventLoop)
{
    test::TempDir out;
    Printer printer;
    printer.SetOutputFileName(out / "cancel.pdf");
    int ends = 0;
    // Counts calls to the end handler. Cancel must end the job exactly once.
    printer.SetEndPrintHdl(Link([&ends](void*) {
        ++ends;
        return 0L;
    }));
    m_owner.printer = &printer;
    ASSERT_TRUE(printer.StartJob("help"));
    auto dialog = std::make_unique<HelpPrintDialog>(m_frame.get(), &m_owner);
    dialog->SetPrintPage(3);
    // Cancel is pressed twice. The second press must not cause a second end.
    dialog->CancelButtonHdl(nullptr);
    dialog->CancelButtonHdl(nullptr);
    EXPECT_TRUE(m_owner.bPrintCancelled);
    // The abort is deferred, so the job is still running right after the handler.
    EXPECT_TRUE(printer.IsJobActive()); // not inside the button's handler
    // The dialog is gone before the deferred end runs.
    dialog.reset();                     // the end handler may delete the dialog
    for (int i = 0; i < 5; ++i)
        Application::Reschedule();
    EXPECT_FALSE(printer.IsJobActive());
    EXPECT_EQ(ends, 1);
    // A cancelled job leaves no output file.
    EXPECT_FALSE(std::filesystem::exists(out / "cancel.pdf"));
}

// The frame is 800x600. The popup is placed 10 pixels from the click, and the frame is kept with a
// 5-pixel margin.
TEST(HelpViewPopup, PlacedBesideTheClickInsideTheFrame)
{
    struct Case {
        Point click;
        Size size;
        Point at;
    } cases[] = {
        {{100, 100}, {200, 100}, {100, 110}}, // below and right of the click
        {{100, 550}, {200, 100}, {100, 440}}, // no room below: above
        {{700, 100}, {200, 100}, {490, 110}}, // no room right: left of it
        {{100, 300}, {200, 590}, {100, 5}},   // room neither above nor below: centred
        {{150, 100}, {790, 100}, {5, 110}},   // too wide either way: centred
    };
    // Worked cases. Below: 100+10=110. No room below, since 550+10+100>600: 550-10-100=440. No
    // room right, since 700+200>800: 700-200-10=490. Centred in height: (600-590)/2=5. Centred in
    // width: (800-790)/2=5.
    for (const Case& c : cases)
        EXPECT_EQ(HelpViewWinPopup::CalcPosition(c.click, c.size, 800, 600), c.at)
            << c.click.x << "," << c.click.y;
}

} // namespace
} // namespace qk::test
