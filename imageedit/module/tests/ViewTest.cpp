// Panes, the view shell's layout and split, selection and zoom tools, the
// view's commands and their states.
#include "imageedit/module/tests/ZimViewFixture.h"

#include "imageedit/module/ZimFuPaint.h"
#include "imageedit/module/ZimFuZoom.h"

#include "platform/framework/QkxZoomItem.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxStringItem.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Splitter.h"

namespace zim::test {
namespace {

using namespace qk;

// Each test opens its picture through OpenRamp and reads command states from the application's
// dispatcher.
class View : public ZimViewFixture {
protected:
    // The view of a 400 x 300 ramp, its first pane 300 x 200 pixels.
    ZimDrawViewShell* OpenRamp(int w = 400, int h = 300)
    {
        // Kept in the member so a test can reach the document's image later.
        doc = OpenPicture(Ramp(w, h));
        ZimDrawViewShell* view = ViewOf(doc);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void; a failed open hands null to the caller.
        EXPECT_NE(view, nullptr);
        return view;
    }
    // Answers the dispatcher's state code for the slot, for example ZFX_ITEM_DISABLED.
    uint16_t State(uint16_t slot) { return Dispatcher().QueryState(slot); }
    String Text(uint16_t slot)
    {
        std::unique_ptr<ZfxPoolItem> item;
        // Answers an empty String when no item came back or the item is not a string item.
        Dispatcher().QueryState(slot, &item);
        const auto* s = ZfxItemCast<ZfxStringItem>(item.get());
        return s ? s->GetValue() : String();
    }
    ZimDrawDocShell* doc = nullptr;
};

TEST_F(View, PaneZoomArithmetic)
{
    ZimWindow pane(nullptr);
    pane.SetPosSizePixel(Point(), Size(200, 100));
    pane.SetViewSize(Size(1000, 1000));
    // SetZoomFactor answers the factor asked for, while the pane's zoom stays within 10..1600: 5
    // becomes 10 and 3000 becomes 1600.
    EXPECT_EQ(pane.SetZoomFactor(5), 5);
    EXPECT_EQ(pane.GetZoom(), 10);
    EXPECT_EQ(pane.SetZoomFactor(3000), 3000);
    EXPECT_EQ(pane.GetZoom(), 1600);
    pane.SetZoomFactor(100);
    pane.SetWinViewPos(Point(100, 100));
    pane.UpdateMapOrigin();
    // A zoom of 0 is taken as 100 %.
    pane.SetZoom(0);
    EXPECT_EQ(pane.GetZoom(), 100);
    // Zooming in keeps the centre (200, 150).
    pane.SetZoom(200);
    // At 100 % the 200 x 100 pane shows units (100, 100)..(300, 200), centred on (200, 150). At
    // 200 % it shows only 100 x 50 units, so the corner becomes (200 - 50, 150 - 25).
    EXPECT_EQ(pane.GetWinViewPos(), Point(150, 125));
    // At 200 % ten pixels are five units, so (10, 10) maps to (150 + 5, 125 + 5).
    EXPECT_EQ(pane.ScreenToImage(Point(10, 10)), Point(155, 130));
    // An empty rectangle is 100 %; a tiny one stops at 1600 % around its centre.
    EXPECT_EQ(pane.SetZoomRect(Rectangle()), 100);
    // The answer is the zoom asked for; the pane shows at most 1600 %.
    EXPECT_GT(pane.SetZoomRect(Rectangle(500, 500, 501, 501)), 1600);
    EXPECT_EQ(pane.GetZoom(), 1600);
    const Point pos = pane.GetWinViewPos();
    // At 1600 % the pane is 200 * 100 / 1600 = 12 units wide in integer steps. Its left edge plus
    // half of that, 6, must come within 2 of the rectangle's centre at 500.
    EXPECT_NEAR(pos.x + 200 * 100 / 1600 / 2, 500, 2);
    // A zero view size never divides by zero.
    pane.SetViewSize(Size(0, 0));
    // The visible extent comes out as 0.000001 instead of a division result.
    EXPECT_DOUBLE_EQ(pane.GetVisibleX(), 0.000001);
    EXPECT_DOUBLE_EQ(pane.GetVisibleWidth(), 0.000001);
}

TEST_F(View, SmallPictureIsCentredWhereverItWasScrolled)
{
    ZimWindow pane(nullptr);
    pane.SetPosSizePixel(Point(), Size(200, 100));
    pane.SetViewSize(Size(50, 40));
    pane.SetWinViewPos(Point(33, 7));
    pane.UpdateMapOrigin();
    // The picture's left edge sits (200 - 50) / 2 units from the pane's left.
    EXPECT_EQ(pane.GetWinViewPos(), Point(-75, -30));
    EXPECT_EQ(pane.LogicToPixel(Point(0, 0)), Point(75, 30));
}

TEST_F(View, PaneScrollsOnlyNearItsEdgesWhileDragging)
{
    ZimDrawViewShell* view = OpenRamp(2000, 2000);
    ZimWindow* pane = view->GetZimWindow();
    const Point start = pane->GetWinViewPos();
    // A point in the middle of the top part, 40 pixels down, lies outside the scroll margin.
    pane->DropScroll(Point(pane->GetOutputSizePixel().width / 2, 40));
    EXPECT_EQ(pane->GetWinViewPos(), start);
    // Five pixels from the right edge scrolls right only; the y position of 40 leaves the vertical
    // position alone.
    pane->DropScroll(Point(pane->GetOutputSizePixel().width - 5, 40));
    EXPECT_GT(pane->GetWinViewPos().x, start.x);
    EXPECT_EQ(pane->GetWinViewPos().y, start.y);
}

TEST_F(View, SplitIntoFourPanesAndBack)
{
    ZimDrawViewShell* view = OpenRamp(2000, 1500);
    view->OuterResizePixel(Point(0, 0), Size(600, 400));
    EXPECT_FALSE(view->IsSplitHorz());
    // Dropping the bars at 180 and 250 gives the upper row 180 pixels and the left column 250
    // pixels, as the size checks below show.
    view->GetVSplitter().EndSplit(180);
    view->GetHSplitter().EndSplit(250);
    ASSERT_TRUE(view->IsSplitHorz() && view->IsSplitVert());
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r)
            ASSERT_NE(view->GetZimWindow(c, r), nullptr) << c << r;
    EXPECT_EQ(view->GetView()->GetWindows().size(), 4u);
    EXPECT_EQ(view->GetZimWindow(0, 0)->GetSizePixel().width, 250);
    EXPECT_EQ(view->GetZimWindow(0, 0)->GetSizePixel().height, 180);

    // Zooming the lower right pane to a rectangle keeps its column and row in step.
    ZimWindow* lowerRight = view->GetZimWindow(1, 1);
    // The click in that pane comes before the view's SetZoomRect, which this test expects to zoom
    // the lower right pane.
    Press(lowerRight, Point(5, 5));
    Release(lowerRight, Point(5, 5));
    view->SetZoomRect(Rectangle(800, 600, 899, 699));
    // Panes in one column share x, panes in one row share y, and all panes share the zoom.
    EXPECT_EQ(view->GetZimWindow(1, 0)->GetWinViewPos().x, lowerRight->GetWinViewPos().x);
    EXPECT_EQ(view->GetZimWindow(0, 1)->GetWinViewPos().y, lowerRight->GetWinViewPos().y);
    EXPECT_EQ(view->GetZimWindow(0, 0)->GetZoom(), lowerRight->GetZoom());

    // A bar dropped near an edge removes its split with its pane and bar.
    view->GetHSplitter().EndSplit(view->GetHSplitter().GetDragRectPixel().right - 10);
    EXPECT_FALSE(view->IsSplitHorz());
    EXPECT_EQ(view->GetZimWindow(1, 0), nullptr);
    EXPECT_EQ(view->GetHScrollBar(1), nullptr);
    std::vector<ZimWindow*> visited;
    // The callback gets each pane as void*. The expected order is column 0 from row 0 to row 1.
    view->EnumZimWindows(Link([&visited](void* w) {
        visited.push_back(static_cast<ZimWindow*>(w));
        return 0L;
    }));
    EXPECT_EQ(visited,
              (std::vector<ZimWindow*>{view->GetZimWindow(0, 0), view->GetZimWindow(0, 1)}));

    // Nothing to lay out in: one pane fills the area, nothing else shows.
    view->OuterResizePixel(Point(0, 0), Size(0, 400));
    EXPECT_FALSE(view->GetHSplitter().IsVisible());
    EXPECT_FALSE(view->GetScrollBarBox().IsVisible());
}

TEST_F(View, ShortFirstScrollBarKeepsFiftyPixels)
{
    ZimDrawViewShell* view = OpenRamp(2000, 1500);
    // In a view 60 pixels wide the bar would end up narrower than 50.
    view->OuterResizePixel(Point(0, 0), Size(60, 400));
    // The bar ends a quarter bar size before the vertical bar. With a bar size of 16, barEnd would
    // be 60 - 16 - 4 = 40, and the bar would start at 40 - MIN_SPLIT, left of the view.
    const long barEnd = 60 - view->GetScrollBarSize().width - view->GetScrollBarSize().width / 4;
    EXPECT_EQ(view->GetHScrollBar(0)->GetSizePixel().width, ZimViewShell::MIN_SPLIT);
    EXPECT_EQ(view->GetHScrollBar(0)->GetPosPixel().x, barEnd - ZimViewShell::MIN_SPLIT);
}

TEST_F(View, SelectionKeepsOnlyRectanglesOfThreeByThree)
{
    ZimDrawViewShell* view = OpenRamp();
    view->SetZoom(100);
    ZimWindow* pane = view->GetZimWindow();
    ZimView* zv = view->GetView();
    // The pixel of picture point (0, 0), so the cases below are in picture units at 100 %.
    const Point origin = pane->LogicToPixel(Point(0, 0));
    auto at = [&origin](long x, long y) { return Point(origin.x + x, origin.y + y); };
    const struct {
        Point from, to;
        Rectangle expected;
    } cases[] = {
        {at(10, 10), at(10, 10), Rectangle()},                       // a click clears
        {at(10, 10), at(11, 19), Rectangle()},                       // 2 x 10 is too narrow
        {at(10, 10), at(12, 12), Rectangle(10, 10, 12, 12)},         // 3 x 3 stays
        {at(390, 290), at(450, 350), Rectangle(390, 290, 399, 299)}, // cut to the picture
    };
    for (const auto& c : cases) {
        Drag(pane, c.from, c.to);
        // Emptiness is compared first, so empty rectangles never need to compare equal.
        EXPECT_EQ(zv->GetMarkRect().IsEmpty(), c.expected.IsEmpty());
        if (!c.expected.IsEmpty()) {
            EXPECT_EQ(zv->GetMarkRect(), c.expected);
        }
    }
    // The last drag kept 390..399 by 290..299: ends are inclusive, so ten pixels each way.
    EXPECT_EQ(Text(SID_ZIM_SELECTION_SIZE), String("10 x 10 Pixel"));
}

TEST_F(View, ZoomToolClickDoublesUpTo1600AndHandsBack)
{
    ZimDrawViewShell* view = OpenRamp();
    ZimFuPoor* permanent = view->GetPermanentFunction();
    ZimWindow* pane = view->GetZimWindow();
    // 100 doubles to 200; 1200 would double to 2400 but stops at 1600.
    for (const auto& [from, to] : {std::pair{100L, 200L}, std::pair{1200L, 1600L}}) {
        view->SetZoom(from);
        // The zoom tool becomes current for one click.
        Execute(SID_ZIM_TOOL_ZOOM);
        ASSERT_NE(dynamic_cast<ZimFuZoom*>(view->GetCurrentFunction()), nullptr);
        EXPECT_EQ(view->GetPermanentFunction(), permanent); // the tool stays meanwhile
        Press(pane, Point(40, 40));
        Release(pane, Point(40, 40));
        EXPECT_EQ(pane->GetZoom(), to);
        EXPECT_EQ(view->GetCurrentFunction(), permanent);
        // Posted events are handled before the next round.
        Pump();
    }
}

TEST_F(View, StatusBarValues)
{
    ZimDrawViewShell* view = OpenRamp(640, 480);
    view->SetZoom(400);
    EXPECT_EQ(Text(SID_ZIM_PICTURE_SIZE), String("640 x 480 Pixel"));
    EXPECT_EQ(Text(SID_ZIM_DEPTH), String("24 Bit"));
    // 640 * 480 * 24 bits is 921600 bytes, or 900 KB at 1024 bytes each, followed by a trailing
    // space.
    EXPECT_EQ(Text(SID_ZIM_MEMORY_SIZE), String("900 KB "));
    std::unique_ptr<ZfxPoolItem> zoom;
    // ZFX_ITEM_SET means the zoom item was filled.
    ASSERT_EQ(Dispatcher().QueryState(SID_ZIM_ZOOM, &zoom), ZFX_ITEM_SET);
    EXPECT_EQ(ZfxItemCast<QkxZoomItem>(zoom.get())->GetValue(), 400);
    // Sizes whose bit count passes 32 bits still give the right kilobytes.
    EXPECT_EQ(ZimDrawViewShell::MemorySizeText(Size(40000, 40000), ZIM_DEPTH_TRUECOLOR),
              String("4687500 KB "));
}

TEST_F(View, MenuStatesFollowZoomDepthAndSelection)
{
    ZimDrawViewShell* view = OpenRamp();
    view->SetZoom(10);
    // At the lowest zoom of 10 ZOOM_IN is disabled; one step above, at 11, it is enabled again.
    EXPECT_EQ(State(SID_ZIM_ZOOM_IN), ZFX_ITEM_DISABLED);
    view->SetZoom(11);
    EXPECT_NE(State(SID_ZIM_ZOOM_IN), ZFX_ITEM_DISABLED);
    view->SetZoom(1600);
    EXPECT_EQ(State(SID_ZIM_ZOOM_OUT), ZFX_ITEM_DISABLED);
    // No mark yet, so crop is off.
    EXPECT_EQ(State(SID_ZIM_CROP), ZFX_ITEM_DISABLED);
    view->GetView()->SetMarkRect(Rectangle(1, 1, 10, 10));
    EXPECT_NE(State(SID_ZIM_CROP), ZFX_ITEM_DISABLED);
    // With a mark set at 1600 %, rotating right stays disabled.
    EXPECT_EQ(State(SID_ZIM_ROTATE_RIGHT), ZFX_ITEM_DISABLED);

    // RECT_EMPTY corners clear the mark before the palette part.
    view->GetView()->SetMarkRect(Rectangle(0, 0, RECT_EMPTY, RECT_EMPTY));
    // A 16-colour grey palette: 16 greys is what it is already.
    QkImage* image = doc->GetDocument()->GetImage();
    image->SetDepth(ZIM_DEPTH_16);
    ZimPalette& pal = image->GetPalette();
    // The palette is emptied so that the 16 appended greys are its only entries.
    pal.count = 0;
    for (uint8_t i = 0; i < 16; ++i)
        pal.Append({uint8_t(i * 17), uint8_t(i * 17), uint8_t(i * 17)});
    EXPECT_EQ(State(SID_ZIM_SET16_GRAYS), ZFX_ITEM_DISABLED);
    EXPECT_NE(State(SID_ZIM_SET16_COLORS), ZFX_ITEM_DISABLED);
    // Leaves the palette empty again for the document's teardown.
    pal.count = 0;
}

TEST_F(View, ChoosingTheCurrentToolAgainKeepsIt)
{
    ZimDrawViewShell* view = OpenRamp();
    Execute(SID_ZIM_PAINT_RECT);
    auto* rect = dynamic_cast<ZimFuPaint*>(view->GetCurrentFunction());
    ASSERT_NE(rect, nullptr);
    // The first choice of the tool does not mark it to stay active.
    EXPECT_FALSE(rect->IsKeepActive());
    // Choosing the same slot again keeps the same object, marks it to stay active and makes it the
    // permanent function.
    Execute(SID_ZIM_PAINT_RECT);
    EXPECT_EQ(view->GetCurrentFunction(), rect);
    EXPECT_TRUE(rect->IsKeepActive());
    EXPECT_EQ(view->GetPermanentFunction(), rect);
    // A one-shot object over it ends; the tool itself is never cancelled.
    view->Cancel();
    EXPECT_EQ(view->GetCurrentFunction(), rect);
    std::unique_ptr<ZfxPoolItem> on;
    // While the tool is current its slot answers a bool item set to true.
    Dispatcher().QueryState(SID_ZIM_PAINT_RECT, &on);
    EXPECT_TRUE(ZfxItemCast<ZfxBoolItem>(on.get()) &&
                ZfxItemCast<ZfxBoolItem>(on.get())->GetValue());
}

TEST_F(View, AttributesGoWhereTheToolKeepsThem)
{
    ZimDrawViewShell* view = OpenRamp();
    ZfxItemSet& attrs = view->GetView()->GetAttributes();
    // Reads the 16-bit value stored under `which` in the view's attribute set.
    auto width = [&attrs](uint16_t which) {
        return ZfxItemCast<ZfxUInt16Item>(&attrs.Get(which))->GetValue();
    };
    const struct {
        uint16_t tool;
        uint16_t which;
    } cases[] = {{SID_ZIM_PAINT_LINE, ZIM_ITEM_LINE_WIDTH},
                 {SID_ZIM_PAINT_AIR, ZIM_ITEM_AIR_SIZE},
                 {SID_ZIM_PIXEL_SQUARE, ZIM_ITEM_PIXEL_SIZE}};
    // Each tool gets a different value (5, 6, 7), so a value landing in the wrong slot shows.
    uint16_t value = 5;
    for (const auto& c : cases) {
        Execute(c.tool);
        // The item always carries ZIM_ITEM_LINE_WIDTH; the check below expects the value under the
        // current tool's own attribute.
        const ZfxUInt16Item w(ZIM_ITEM_LINE_WIDTH, value);
        Dispatcher().Execute(SID_ZIM_LINE_WIDTH, ZFX_CALLMODE_API, {&w});
        EXPECT_EQ(width(c.which), value) << c.tool;
        ++value;
    }
    // Without a paint tool the attribute commands are disabled.
    Execute(SID_ZIM_PAINT_SELECT);
    // The select tool leaves the width command disabled.
    EXPECT_EQ(State(SID_ZIM_LINE_WIDTH), ZFX_ITEM_DISABLED);
}

} // namespace
} // namespace zim::test
