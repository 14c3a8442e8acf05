// Topic views offscreen: keys and the scroll bar, link hover and click,
// selection by dragging with auto-scroll, popups (read from the sample help
// file) and how they close, the popup placement formula.
#include "help/view/HelpViewWin.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/TopicTable.h"
#include "help/tests/HelpTestUtil.h"
#include "help/view/HelpSelection.h"
#include "help/view/HelpViewOwner.h"
#include "help/view/HelpViewWinPopup.h"
#include "help/view/XHelpLink.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/KeyEvent.h"
#include "platform/ui/MouseEvent.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WorkWindow.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace qk::test {
namespace {

using namespace HelpTokenKind;

class RecordingOwner : public HelpViewOwner {
public:
    void ProcessLink(XHelpLink* link, HelpViewWin*) override { clicked.push_back(link->nTopicId); }
    bool LoadTopic(uint16_t how) override
    {
        loads.push_back(how);
        return true;
    }
    void StartSearch(const String*) override {}
    void AddBookmark(const String&) override {}
    void AnnotateCurTopic() override {}
    void ViewWindowScrolled(HelpViewWin*) override {}
    Printer* GetPrinter() override { return nullptr; }
    void PrintCurTopic() override {}
    uint16_t GetHelpMode() const override { return 1; }
    HelpViewWin* GetMainView() const override { return nullptr; }

    std::vector<uint32_t> clicked;
    std::vector<uint16_t> loads;
};

class HelpView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetHelpEnvironment(m_home.Path());
        CopySample(m_dir.Path());
        ASSERT_EQ(m_info.ReadHeader(String(m_dir / "sample.hcf"), false), 0);
        m_info.SetFlag(HelpDocInfo::FLAG_FORMATTING, true); // the main window sets it when shown
        m_frame = std::make_unique<WorkWindow>(nullptr);
        m_frame->SetSizePixel(Size(500, 300));
        m_view = std::make_unique<HelpViewWin>(m_frame.get(), &m_info, true);
        m_view->SetSizePixel(Size(400, 200));
        m_view->pOwner = &m_owner;
        m_view->GetDoc()->pOwner = &m_owner;
    }
    void TearDown() override
    {
        m_view.reset();
        m_frame.reset();
    }

    // `lines` paragraphs of five words; paragraph 3 holds a link to 42.
    void ShowParagraphs(int lines)
    {
        auto list = std::make_unique<HelpTokenList>();
        for (int i = 0; i < lines; ++i) {
            list->Append(std::make_unique<HelpToken>(String("Line" + std::to_string(i) + " ")));
            if (i == 3)
                list->Append(std::make_unique<HelpToken>(LINK, String("target"), 42));
            for (int w = 0; w < 4; ++w)
                list->Append(std::make_unique<HelpToken>(String("word ")));
            list->Append(std::make_unique<HelpToken>(LINE_END));
        }
        m_view->SetTokenList(std::move(list));
        m_view->FormatDoc();
    }
    Point PixelOf(Point logic) const
    {
        return m_view->LogicToPixel(Point(logic.x, logic.y - m_view->GetDoc()->nScrollY));
    }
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
    ASSERT_TRUE(m_view->IsScrollBarVisible());
    const long total = doc.pLineList->GetHeight();
    const long maxY = total - m_view->CalcVisArea().GetHeight();
    ASSERT_GT(maxY, 0);
    EXPECT_EQ(m_view->GetScrollRange(), total);

    Key(KEY_UP);
    EXPECT_EQ(doc.nScrollY, 0);
    Key(KEY_DOWN);
    EXPECT_EQ(doc.nScrollY, HelpViewWin::SCROLL_LINE);
    Key(KEY_PAGEDOWN);
    EXPECT_GT(doc.nScrollY, HelpViewWin::SCROLL_LINE);
    for (int i = 0; i < 200; ++i)
        Key(KEY_PAGEDOWN);
    EXPECT_EQ(doc.nScrollY, maxY);
    for (int i = 0; i < 200; ++i)
        Key(KEY_PAGEUP);
    EXPECT_EQ(doc.nScrollY, 0);

    m_view->GetScrollBar()->SetThumbPos(1500);
    m_view->ScrollHdl(m_view->GetScrollBar());
    EXPECT_EQ(doc.nScrollY, 1500); // 100 pixels

    // Escape goes back through the owner.
    Key(KEY_ESCAPE);
    EXPECT_EQ(m_owner.loads, std::vector<uint16_t>{1});
}

TEST_F(HelpView, LinksHighlightOnHoverAndFollowOnClick)
{
    ShowParagraphs(10);
    HelpDoc& doc = *m_view->GetDoc();
    ASSERT_EQ(doc.aHyperList.Count(), 1u);
    const HelpLink& area = *doc.aHyperList.GetObject(0);
    const Point inside = PixelOf(Point(area.nX + area.aSize.width / 2, area.nY + 10));
    m_view->MouseMove(MouseEvent(inside, 0, 0, 0));
    EXPECT_EQ(m_view->pHotLink, doc.aHyperList.GetObject(0));
    m_view->MouseMove(MouseEvent(Point(1, 1), 0, 0, 0));
    EXPECT_EQ(m_view->pHotLink, nullptr);

    m_view->MouseButtonDown(MouseEvent(inside, 1, MOUSE_LEFT, 0));
    m_view->MouseButtonUp(MouseEvent(inside, 1, MOUSE_LEFT, 0));
    EXPECT_EQ(m_owner.clicked, std::vector<uint32_t>{42});
    // Beside the link nothing is followed.
    m_view->MouseButtonDown(MouseEvent(Point(inside.x, inside.y + 60), 1, MOUSE_LEFT, 0));
    EXPECT_EQ(m_owner.clicked.size(), 1u);
}

TEST_F(HelpView, DraggingSelectsAndScrollsOnItsOwn)
{
    ShowParagraphs(100);
    HelpDoc& doc = *m_view->GetDoc();
    const TextLine& first = *doc.pLineList->GetObject(1);
    const Point start = PixelOf(Point(first.nX + 1, 130));
    m_view->MouseButtonDown(MouseEvent(start, 1, MOUSE_LEFT, 0));
    m_view->MouseMove(MouseEvent(start, 0, MOUSE_LEFT, 0));
    ASSERT_TRUE(doc.pSelection);
    const Point later = PixelOf(Point(first.nX + 1, 130 + 3 * first.nHeight));
    m_view->MouseMove(MouseEvent(later, 0, MOUSE_LEFT, 0));
    String text, rtf;
    doc.CreateClipboardStrings(text, rtf, true);
    EXPECT_EQ(text.substr(0, 12), "Line0 word w") << text;
    EXPECT_NE(text.find("Line2"), std::string::npos) << text;

    // Below the window: the view scrolls each time the timer runs out.
    m_view->MouseMove(MouseEvent(Point(start.x, 250), 0, MOUSE_LEFT, 0));
    EXPECT_TRUE(m_view->aScrollTimer.IsActive());
    m_view->TimerAction(&m_view->aScrollTimer);
    const long once = doc.nScrollY;
    EXPECT_GT(once, 0);
    m_view->TimerAction(&m_view->aScrollTimer);
    EXPECT_GT(doc.nScrollY, once);
    m_view->MouseButtonUp(MouseEvent(Point(start.x, 250), 1, MOUSE_LEFT, 0));
    EXPECT_FALSE(m_view->aScrollTimer.IsActive());
    doc.CreateClipboardStrings(text, rtf, true);
    EXPECT_NE(text.find("Line9"), std::string::npos) << text;
}

TEST_F(HelpView, PopupsOpenReadTheirTopicAndCloseOnAKey)
{
    ShowParagraphs(10);
    ASSERT_TRUE(m_info.pTopicTable->Seek(100));
    auto* popup = new HelpViewWinPopup(m_view.get(), nullptr, &m_info, Point(500, 500));
    ASSERT_TRUE(popup->HasTokens());
    EXPECT_EQ(m_view->GetPopups().size(), 1u);
    // As wide as its text needs, at least the minimum.
    const Size size = popup->GetSizePixel();
    EXPECT_GE(popup->PixelToLogic(size).width, 1);
    EXPECT_LE(size.width, m_view->LogicToPixel(Size(std::max(m_view->GetOutputSize().width * 3 / 4,
                                                             HelpViewWinPopup::MIN_WIDTH),
                                                    0))
                                  .width +
                              2);

    if (std::getenv("QK_SCREENSHOT_DIR")) {
        m_frame->Show();
        const QImage shot = m_frame->GetQWidget()->grab().toImage();
        shot.save(
            QString::fromStdString(std::string(std::getenv("QK_SCREENSHOT_DIR")) + "/view.png"));
        popup->GetQWidget()->grab().save(
            QString::fromStdString(std::string(std::getenv("QK_SCREENSHOT_DIR")) + "/popup.png"));
    }

    popup->KeyInput(KeyEvent(U'z', KeyCode(KEY_Z)));
    EXPECT_FALSE(popup->IsAlive());
    EXPECT_TRUE(m_view->aPopupKillTimer.IsActive());
    EXPECT_EQ(m_view->GetPopups().size(), 1u); // deleted later, not in its own handler
    m_view->TimerAction(&m_view->aPopupKillTimer);
    EXPECT_TRUE(m_view->GetPopups().empty());

    // A click beside any link closes a popup too; the view's end deletes it.
    new HelpViewWinPopup(m_view.get(), nullptr, &m_info, Point(0, 0));
    HelpViewWinPopup* second = m_view->GetPopups().back();
    second->MouseButtonDown(MouseEvent(Point(1, 1), 1, MOUSE_LEFT, 0));
    EXPECT_FALSE(second->IsAlive());
}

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
    for (const Case& c : cases)
        EXPECT_EQ(HelpViewWinPopup::CalcPosition(c.click, c.size, 800, 600), c.at)
            << c.click.x << "," << c.click.y;
}

} // namespace
} // namespace qk::test
