// Tab dialogs and pages from resources, the heading tab bar, split window
// layout and bar dragging, status bar fields.
#include "platform/resources/ResMgr.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/SplitWindow.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/TabDialog.h"
#include "platform/ui/TabPage.h"

#include <QTabBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

using namespace qk;

namespace {

// Each test gets a fresh resource manager for "uitest", read from tests/data. setenv overwrites
// any earlier QK_RES_PATH. If creation fails, the ASSERT in SetUp stops the test and shows the
// manager's error text.
class TabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QK_RES_PATH", "tests/data", 1);
        mgr = ResMgr::CreateResMgr("uitest", 1033, &err);
        ASSERT_TRUE(mgr) << err;
    }
    String err;
    std::unique_ptr<ResMgr> mgr;
};

// A tab dialog that makes each page on its first activation, as the search
// dialog does.
class PagedDialog : public TabDialog {
public:
    // Uses dialog resource 500, and hooks up the handler only when the resource gave a tab
    // control. m_mgr is held by reference, so the manager must outlive the dialog, as the
    // fixture's does.
    PagedDialog(const ResMgr& mgr) : TabDialog(nullptr, mgr, 500), m_mgr(mgr)
    {
        if (TabControl* tc = GetTabControl())
            tc->SetActivatePageHdl(Link::Make<&PagedDialog::ActivatePageHdl>(this));
    }
    // Records every activation, then builds a page from the resource with the same id, but only
    // when none is attached yet. A second visit therefore reuses the first page. The pages map
    // owns each page, and the tab control is given only the pointer from get().
    long ActivatePageHdl(TabControl* tc)
    {
        activations.push_back(tc->GetCurPageId());
        const uint16_t id = tc->GetCurPageId();
        if (!tc->GetTabPage(id)) {
            pages[id] = std::make_unique<TabPage>(tc, m_mgr, id);
            tc->SetTabPage(id, pages[id].get());
        }
        return 0;
    }
    // Page ids in call order, one entry per activation, repeats included.
    std::vector<uint16_t> activations;
    std::map<uint16_t, std::unique_ptr<TabPage>> pages;

private:
    const ResMgr& m_mgr;
};

} // namespace

TEST_F(TabTest, TabDialogPagesAreMadeOnFirstActivationAndSwitch)
{
    PagedDialog dlg(*mgr);
    ASSERT_TRUE(dlg.IsValid()) << dlg.GetError();
    TabControl* tc = dlg.GetTabControl();
    ASSERT_NE(tc, nullptr);
    // Resource 500 gives local id 1 and pages 501 and 502. The first tab is current, but no
    // activation has run, so no page object exists yet.
    EXPECT_EQ(tc->GetLocalId(), 1);
    ASSERT_EQ(tc->GetPageCount(), 2);
    EXPECT_EQ(tc->GetPageId(1), 502);
    EXPECT_EQ(tc->GetPageText(501), "~Index");
    EXPECT_EQ(tc->GetCurPageId(), 501); // the first page is current, not yet activated
    EXPECT_TRUE(dlg.activations.empty());

    dlg.ActivatePageHdl(tc); // the code activates the first page itself
    TabPage* index = tc->GetTabPage(501);
    ASSERT_NE(index, nullptr);
    ASSERT_TRUE(index->IsValid()) << index->GetError();
    ASSERT_NE(index->GetControl<ListBox>(5), nullptr);
    EXPECT_EQ(index->GetControl<ListBox>(5)->GetEntryCount(), 2);
    dlg.Show();
    EXPECT_TRUE(index->IsVisible());

    // A click on the second tab activates (and makes) its page.
    tc->GetQTabBar()->setCurrentIndex(1);
    // Changing the Qt tab index follows the path a user click takes. It runs the activation
    // handler, which makes page 502 and shows it while page 501 is hidden.
    EXPECT_EQ(tc->GetCurPageId(), 502);
    TabPage* find = tc->GetTabPage(502);
    ASSERT_NE(find, nullptr);
    EXPECT_NE(find->GetControl<ComboBox>(2), nullptr);
    EXPECT_TRUE(find->IsVisible());
    EXPECT_FALSE(index->IsVisible());
    // Pages fill the area below the tabs.
    const Rectangle area = tc->GetTabPageRectPixel();
    EXPECT_EQ(find->GetPosPixel(), area.TopLeft());
    EXPECT_EQ(find->GetSizePixel(), area.GetSize());

    // Back: the page made first is kept, not made again.
    tc->GetQTabBar()->setCurrentIndex(0);
    // Returning to 501 runs the handler a third time, but its check finds the page kept from the
    // first visit.
    EXPECT_EQ(tc->GetTabPage(501), index);
    EXPECT_EQ(dlg.activations, (std::vector<uint16_t>{501, 502, 501}));
    dlg.Hide();
}

TEST_F(TabTest, DeactivateHandlerCanKeepThePage)
{
    PagedDialog dlg(*mgr);
    TabControl* tc = dlg.GetTabControl();
    bool allow = false;
    // Returning 0 vetoes leaving the current page and 1 allows it. allow is captured by reference,
    // so changing it later changes the answer.
    tc->SetDeactivatePageHdl(Link([&](void*) { return allow ? 1L : 0L; }));
    tc->GetQTabBar()->setCurrentIndex(1);
    // The vetoed switch keeps 501 current, resets the Qt tab index and runs no activation.
    EXPECT_EQ(tc->GetCurPageId(), 501);
    EXPECT_EQ(tc->GetQTabBar()->currentIndex(), 0); // the tab goes back too
    EXPECT_TRUE(dlg.activations.empty());
    allow = true;
    // SelectTabPage passes the same veto, which now allows the switch. An id with no page gives
    // false.
    EXPECT_TRUE(tc->SelectTabPage(502));
    EXPECT_EQ(tc->GetCurPageId(), 502);
    EXPECT_FALSE(tc->SelectTabPage(999));
}

TEST_F(TabTest, RemovingTheCurrentPageMovesToANeighbour)
{
    PagedDialog dlg(*mgr);
    TabControl* tc = dlg.GetTabControl();
    tc->RemovePage(501); // a document without keywords loses its index page
    EXPECT_EQ(tc->GetPageCount(), 1);
    // Removing the current page makes its neighbour current without running the activation
    // handler. Once no page is left, the current id is 0.
    EXPECT_EQ(tc->GetCurPageId(), 502);
    EXPECT_EQ(tc->GetQTabBar()->count(), 1);
    tc->RemovePage(502);
    EXPECT_EQ(tc->GetCurPageId(), 0);
    EXPECT_TRUE(dlg.activations.empty());
}

TEST_F(TabTest, MissingTabPageNamesFileAndId)
{
    Window parent(nullptr);
    TabPage page(&parent, *mgr, 599);
    // Resource 599 gives an invalid page, whose error text names the id and whose control lookup
    // returns null.
    EXPECT_FALSE(page.IsValid());
    EXPECT_NE(page.GetError().find("599"), std::string::npos) << page.GetError();
    EXPECT_EQ(page.GetControl(4), nullptr);
}

TEST_F(TabTest, PlaceholderBecomesAProgressBarInItsPlace)
{
    Window parent(nullptr);
    TabPage page(&parent, *mgr, 502);
    // Control 23 on page 502 is a placeholder. Its pixel position and size are saved to compare
    // with the replacement.
    Control* slot = page.GetControl(23);
    ASSERT_NE(slot, nullptr);
    const Point pos = slot->GetPosPixel();
    const Size size = slot->GetSizePixel();
    // ReplaceControl takes the new control by unique_ptr and returns it as a Control pointer,
    // which dynamic_cast turns back into a ProgressBar. The new control takes the old one's
    // position and size.
    auto* bar =
        dynamic_cast<ProgressBar*>(page.ReplaceControl(23, std::make_unique<ProgressBar>(&page)));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(page.GetControl<ProgressBar>(23), bar);
    EXPECT_EQ(bar->GetPosPixel(), pos);
    EXPECT_EQ(bar->GetSizePixel(), size);
    bar->SetValue(40);
    EXPECT_EQ(bar->GetValue(), 40);
    // Values above 100 are clamped to 100.
    bar->SetValue(250);
    EXPECT_EQ(bar->GetValue(), 100);
    // An id with no control on the page gives null.
    EXPECT_EQ(page.ReplaceControl(77, std::make_unique<ProgressBar>(&page)), nullptr);
}

TEST(TabBarTest, PagesCurrentPageAndSelectHandler)
{
    Window parent(nullptr);
    TabBar bar(&parent);
    std::vector<uint16_t> selected;
    bar.SetSelectHdl(Link([&](void* b) {
        selected.push_back(static_cast<TabBar*>(b)->GetCurPageId());
        return 0L;
    }));
    // Pages are appended unless a position is given, so 7 goes to the front and the order is 7,
    // 12, 40. The second insert of id 40 is ignored, and its text stays "Q&A".
    bar.InsertPage(12, String("Intro"));
    bar.InsertPage(40, String("Q&A"));
    bar.InsertPage(7, String("First"), 0);
    bar.InsertPage(40, String("twice")); // an id is used once
    ASSERT_EQ(bar.GetPageCount(), 3);
    EXPECT_EQ(bar.GetPageId(0), 7);
    EXPECT_EQ(bar.GetPageText(40), "Q&A");
    bar.SetCurPageId(40); // by code: no handler
    EXPECT_EQ(bar.GetCurPageId(), 40);
    // Index 1 holds page 12. A change made through the Qt tab bar runs the select handler once,
    // with 12 current.
    bar.GetQTabBar()->setCurrentIndex(1); // by the user
    EXPECT_EQ(selected, (std::vector<uint16_t>{12}));
    // Clear empties the bar and resets the current id to 0 without calling the handler.
    bar.Clear();
    EXPECT_EQ(bar.GetPageCount(), 0);
    EXPECT_EQ(bar.GetCurPageId(), 0);
    EXPECT_EQ(selected.size(), 1u);
}

// The help window's split area: a tree of 150 pixels beside a set holding
// the main area.
class SplitTest : public ::testing::Test {
protected:
    // Set 1000 is added to top-level set 0 before main is placed in it, because an item that names
    // a missing set is refused. The tree has no size bits, so it keeps 150 pixels. It is inserted
    // at position 0, in front of the relative set, which takes the rest of the width.
    void SetUp() override
    {
        split = std::make_unique<SplitWindow>(nullptr);
        tree = std::make_unique<Window>(split.get());
        main = std::make_unique<Window>(split.get());
        split->SetPosSizePixel(Point(0, 0), Size(600, 400));
        split->SetAlign(WINDOWALIGN_LEFT);
        split->InsertItem(1000, 1, SPLITWINDOW_APPEND, 0, SWIB_RELATIVESIZE);
        split->InsertItem(1001, main.get(), 1, 0, 1000, SWIB_RELATIVESIZE);
        split->InsertItem(1003, tree.get(), 150, 0, 0, 0);
    }
    // Declared before tree and main, so it is destroyed after them and the child windows go before
    // their parent.
    std::unique_ptr<SplitWindow> split;
    std::unique_ptr<Window> tree, main;
};

TEST_F(SplitTest, PixelItemBesideRelativeSet)
{
    EXPECT_EQ(split->GetItemId(0, 0), 1003); // inserted at position 0
    EXPECT_EQ(split->GetItemId(0, 1), 1000);
    EXPECT_EQ(split->GetSet(1001), 1000);
    EXPECT_EQ(tree->GetPosPixel(), Point(0, 0));
    EXPECT_EQ(tree->GetSizePixel(), Size(150, 400));
    // The bar between items takes SPLITWINDOW_BARSIZE pixels, so main starts right after it.
    EXPECT_EQ(main->GetPosPixel(), Point(150 + SPLITWINDOW_BARSIZE, 0));
    EXPECT_EQ(main->GetSizePixel(), Size(600 - 150 - SPLITWINDOW_BARSIZE, 400));

    // The tree width is kept across resizes and can be set.
    split->SetSizePixel(Size(800, 300));
    // Resize is called explicitly after the size change to lay the items out again. The pixel item
    // keeps 150, and the relative set absorbs the 200 extra pixels.
    split->Resize();
    EXPECT_EQ(tree->GetSizePixel(), Size(150, 300));
    EXPECT_EQ(main->GetSizePixel(), Size(800 - 150 - SPLITWINDOW_BARSIZE, 300));
    // Setting the pixel item's size moves the set and its window right by the same 70 pixels.
    split->SetItemSize(1003, 220);
    EXPECT_EQ(split->GetItemSize(1003), 220);
    EXPECT_EQ(main->GetPosPixel().x, 220 + SPLITWINDOW_BARSIZE);
}

TEST_F(SplitTest, DraggingTheBarChangesThePixelItem)
{
    // The bar sits just right of the 150-pixel tree, and the press lands one pixel inside it.
    const Rectangle bar(Point(150, 0), Size(SPLITWINDOW_BARSIZE, 400));
    const Point grab(bar.left + 1, 100);
    split->DispatchMouse(EVENT_MOUSEBUTTONDOWN, MouseEvent(grab, 1, MOUSE_LEFT, 0));
    split->DispatchMouse(EVENT_MOUSEMOVE, MouseEvent(Point(grab.x + 30, 100), 0, MOUSE_LEFT, 0));
    // The size follows the release point, 50 pixels right of the press, so the tree grows from 150
    // to 200.
    split->DispatchMouse(EVENT_MOUSEBUTTONUP,
                         MouseEvent(Point(grab.x + 50, 100), 1, MOUSE_LEFT, 0));
    EXPECT_EQ(split->GetItemSize(1003), 200);
    EXPECT_EQ(main->GetPosPixel().x, 200 + SPLITWINDOW_BARSIZE);
    // Dragged past the edge: the neighbour shrinks to nothing, no further.
    split->DispatchMouse(EVENT_MOUSEBUTTONDOWN, MouseEvent(Point(201, 10), 1, MOUSE_LEFT, 0));
    // The press at 201 lands inside the bar, which now starts at 200. Releasing far to the right
    // clamps the tree at the window width minus one bar.
    split->DispatchMouse(EVENT_MOUSEBUTTONUP, MouseEvent(Point(5000, 10), 1, MOUSE_LEFT, 0));
    EXPECT_EQ(split->GetItemSize(1003), 600 - SPLITWINDOW_BARSIZE);
    EXPECT_EQ(main->GetSizePixel().width, 0);
}

TEST(SplitWindowTest, NestedSetsTurnAndSharesFollowTheirWeights)
{
    SplitWindow split(nullptr);
    Window a(&split), b(&split), c(&split);
    split.SetPosSizePixel(Point(0, 0), Size(304, 208));
    split.SetAlign(WINDOWALIGN_TOP); // the top set runs downwards
    split.InsertItem(1, &a, 1, SPLITWINDOW_APPEND, 0, SWIB_RELATIVESIZE);
    // A set item with relative weight 3 beside a's weight 1; items 3 and 4 go inside it.
    split.InsertItem(2, 3, SPLITWINDOW_APPEND, 0, SWIB_RELATIVESIZE);
    split.InsertItem(3, &b, 50, SPLITWINDOW_APPEND, 2, SWIB_PERCENTSIZE); // across inside the set
    split.InsertItem(4, &c, 100, SPLITWINDOW_APPEND, 2, 0);
    // 208 - 4 = 204 shared 1:3 -> 51 and 153.
    EXPECT_EQ(a.GetSizePixel(), Size(304, 51));
    // The set starts below a and one 4-pixel bar: 51 + 4 = 55.
    EXPECT_EQ(split.GetItemRectPixel(2), Rectangle(Point(0, 55), Size(304, 153)));
    // Inside: 304 - 4 = 300; b is 50 % = 150, c wants 100 but is last and fills 150.
    EXPECT_EQ(b.GetPosPixel(), Point(0, 55));
    EXPECT_EQ(b.GetSizePixel(), Size(150, 153));
    // c starts after b's 150 pixels and one bar: 150 + 4 = 154.
    EXPECT_EQ(c.GetPosPixel(), Point(154, 55));
    EXPECT_EQ(c.GetSizePixel(), Size(150, 153));

    split.RemoveItem(2); // the set goes with its items
    EXPECT_FALSE(split.IsItemValid(3));
    EXPECT_EQ(split.GetItemCount(0), 1);
    // With the set gone, a is the only item and takes the whole height.
    EXPECT_EQ(a.GetSizePixel(), Size(304, 208));
    // Bad input is refused, not crashed on.
    split.InsertItem(5, &b, 10, 0, 77); // no such set
    split.InsertItem(1, &b, 10, 0, 0);  // id in use
    split.InsertItem(6, 10, 0, 1);      // a window item is no set
    // None of the three refused inserts added an item.
    EXPECT_EQ(split.GetItemCount(0), 1);
    EXPECT_FALSE(split.IsItemValid(5));
    EXPECT_FALSE(split.IsItemValid(6));
}

TEST(StatusBarTest, FieldsPackAgainstTheRightEdge)
{
    Window parent(nullptr);
    // This subclass records which items it is asked to draw and paints each item's rectangle red,
    // so the backing store shows where drawing happened.
    struct Drawn : StatusBar {
        using StatusBar::StatusBar;
        std::vector<uint16_t> userDrawn;
        void UserDraw(const UserDrawEvent& ev) override
        {
            userDrawn.push_back(ev.itemId);
            ev.device->SetFillColor(Color(0xFF0000));
            ev.device->SetLineColor();
            ev.device->DrawRect(ev.rect);
        }
    } bar(&parent);
    bar.SetPosSizePixel(Point(0, 0), Size(400, 24));
    // Fields pack against the right edge in insertion order. 30082, 100 wide, takes 300..399.
    // 5330, 19 wide, sits to its left after a 5-pixel gap, so its left is 400 - 100 - 5 - 19 =
    // 276.
    bar.InsertItem(5330, 19, SIB_USERDRAW | SIB_IN, 5);
    bar.InsertItem(30082, 100, SIB_CENTER | SIB_IN, 5);
    bar.InsertItem(30082, 7); // an id is used once
    EXPECT_EQ(bar.GetItemCount(), 2);
    EXPECT_EQ(bar.GetItemRect(30082).right, 399);
    EXPECT_EQ(bar.GetItemRect(30082).left, 300);
    EXPECT_EQ(bar.GetItemRect(5330).left, 400 - 100 - 5 - 19);
    // An unknown id gives an empty rectangle.
    EXPECT_TRUE(bar.GetItemRect(1).IsEmpty());

    bar.SetItemText(30082, String("640 x 480"));
    EXPECT_EQ(bar.GetItemText(30082), "640 x 480");
    bar.SetText(String("Ready"));
    bar.Show();
    bar.Update();
    // Only the field with SIB_USERDRAW reached UserDraw.
    EXPECT_EQ(bar.userDrawn, (std::vector<uint16_t>{5330}));
    const Rectangle u = bar.GetItemRect(5330);
    // A pixel 5 in from the user-drawn field's corner must be the red that UserDraw filled; the
    // mask drops the alpha byte.
    EXPECT_EQ(bar.GetBackingStore().pixel(int(u.left + 5), int(u.top + 5)) & 0xFFFFFF, 0xFF0000u);
    EXPECT_GT(bar.CalcWindowSizePixel().height, 10);
    bar.RemoveItem(5330);
    // Removing the left field shifts positions, so 30082 becomes position 0.
    EXPECT_EQ(bar.GetItemPos(30082), 0);
}
