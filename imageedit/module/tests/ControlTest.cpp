// The module's toolbox and status-bar controls: fields, the airbrush list,
// the colour field and the sub-toolbox popups.
#include "imageedit/module/tests/ZimViewFixture.h"

#include "imageedit/module/AirListBox.h"
#include "imageedit/module/ZimColorItem.h"
#include "imageedit/module/ZimColorStatusBarControl.h"
#include "imageedit/module/ZimLineControl.h"
#include "imageedit/module/ZimPopupWindowTbx.h"
#include "imageedit/module/ZimTbxControl.h"

#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/visual/ZfxToolBoxManager.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBox.h"
#include "platform/ui/VirtualDevice.h"

#include <QWidget>

namespace zim::test {
namespace {

using namespace qk;

// Adds Attr, which reads one 16-bit attribute from the view's attribute set by its which-id; the
// attribute asked for must hold a ZfxUInt16Item.
class Controls : public ZimViewFixture {
protected:
    uint16_t Attr(ZimDrawViewShell* view, uint16_t which)
    {
        return ZfxItemCast<ZfxUInt16Item>(&view->GetView()->GetAttributes().Get(which))->GetValue();
    }
};

TEST_F(Controls, ColorItemStreamRoundTrip)
{
    const ZimColorItem item(SID_ZIM_COLOR_STATUS, Color(0x123456u), Color(0xFEDCBAu));
    QkMemoryStream stream;
    item.Store(stream, 0);
    // Only the two colours are stored, so the round trip also shows that Create rebuilds the item
    // from those eight bytes and the which-id it was called on.
    EXPECT_EQ(stream.Size(), 8u); // two colours of four bytes
    stream.Seek(0);
    const std::unique_ptr<ZfxPoolItem> back = item.Create(stream, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(*back == item);
    EXPECT_EQ(back->Which(), SID_ZIM_COLOR_STATUS);
    // A clone must differ from an item built with only the first colour, showing that the second
    // colour takes part in the comparison.
    EXPECT_FALSE(*item.Clone() == ZimColorItem(SID_ZIM_COLOR_STATUS, Color(0x123456u)));
}

TEST_F(Controls, LineFieldsRunTheirSlotsWithinTheirRanges)
{
    ZimDrawDocShell* doc = OpenPicture(Ramp(20, 20));
    ZimDrawViewShell* view = ViewOf(doc);
    // Selects the rectangle tool before the controls are built, so the view holds the line
    // attributes the fields write to.
    Dispatcher().Execute(SID_ZIM_PAINT_RECT);
    ToolBox box(nullptr);
    const struct {
        uint16_t slot, which;
        int64_t min;
    } cases[] = {{SID_ZIM_LINE_WIDTH, ZIM_ITEM_LINE_WIDTH, 1},
                 {SID_ZIM_LINE_ROUND, ZIM_ITEM_LINE_ROUND, 0}};
    for (const auto& c : cases) {
        ZimLineControl control(c.slot, box, app->GetBindings(), c.which);
        std::unique_ptr<Window> w = control.CreateItemWindow(&box);
        LineMetricField* field = control.GetField();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetMin(), c.min);
        EXPECT_EQ(field->GetMax(), 128);
        // Disabled first, then set, so the check shows that a value re-enables the field as well
        // as showing it.
        control.StateChanged(c.slot, ZFX_ITEM_DISABLED, nullptr);
        EXPECT_FALSE(field->IsEnabled());
        const ZfxUInt16Item value(c.which, 7);
        control.StateChanged(c.slot, ZFX_ITEM_SET, &value);
        EXPECT_TRUE(field->IsEnabled());
        EXPECT_EQ(field->GetValue(), 7);
        field->SetValue(12);
        field->Modify();
        // Pump lets the modification travel through the bindings to the view before the attribute
        // is read.
        Pump();
        EXPECT_EQ(Attr(view, c.which), 12) << c.slot;
    }
}

TEST_F(Controls, AirListShowsAndSetsTheIntensity)
{
    ZimDrawDocShell* doc = OpenPicture(Ramp(20, 20));
    ZimDrawViewShell* view = ViewOf(doc);
    Dispatcher().Execute(SID_ZIM_PAINT_AIR);
    AirListBox list(nullptr);
    ASSERT_EQ(list.GetEntryCount(), 3);
    // A value of 7 selects position 1, and no item clears the selection.
    const ZfxUInt16Item odd(ZIM_ITEM_AIR_INTENSITY, 7);
    list.Update(&odd);
    EXPECT_EQ(list.GetSelectEntryPos(), 1);
    list.Update(nullptr);
    EXPECT_EQ(list.GetSelectEntryCount(), 0);
    // Selecting position 2 stores 2 as the intensity.
    list.SelectEntryPos(2);
    list.Select();
    Pump();
    EXPECT_EQ(Attr(view, ZIM_ITEM_AIR_INTENSITY), 2);
}

TEST_F(Controls, ColorFieldPaintsBackLowerRightAndForeUpperLeft)
{
    StatusBar bar(nullptr);
    ZimColorStatusBarControl control(SID_ZIM_COLOR_STATUS, bar, app->GetBindings());
    const ZimColorItem colors(SID_ZIM_COLOR_STATUS, COL_RED, COL_WHITE);
    control.StateChanged(SID_ZIM_COLOR_STATUS, ZFX_ITEM_SET, &colors);
    const ZfxUInt16Item other(SID_ZIM_COLOR_STATUS, 3);
    // An item that is not a colour item leaves the shown colours as they were.
    control.StateChanged(SID_ZIM_COLOR_STATUS, ZFX_ITEM_SET, &other); // ignored
    VirtualDevice dev;
    dev.SetBackground(COL_BLUE);
    ASSERT_TRUE(dev.SetOutputSizePixel(Size(60, 30)));
    // Background colour red: point 10,8 lies only in the upper-left square, 45,22 only in the
    // lower-right one, 30,15 in both, where the upper-left one wins; 58,28 and 2,2 lie outside
    // both and keep the device's blue.
    control.Paint(UserDrawEvent{&dev, Rectangle(Point(), Size(60, 30)), SID_ZIM_COLOR_STATUS});
    EXPECT_EQ(dev.GetPixel(Point(10, 8)), COL_RED);    // fore, upper left
    EXPECT_EQ(dev.GetPixel(Point(45, 22)), COL_WHITE); // back, lower right
    EXPECT_EQ(dev.GetPixel(Point(30, 15)), COL_RED);   // fore drawn over back
    EXPECT_EQ(dev.GetPixel(Point(58, 28)), COL_BLUE);  // outside both
    EXPECT_EQ(dev.GetPixel(Point(2, 2)), COL_BLUE);
}

TEST_F(Controls, SubToolBoxesPerSlotAndTheirCopies)
{
    uint16_t windowRes = 0;
    uint16_t toolboxRes = 0;
    // A plain tool slot has no sub-toolbox; the pixel toolbar slot fills in both resource ids.
    EXPECT_FALSE(ZimTbxControl::ResourcesOf(SID_ZIM_PAINT_RECT, windowRes, toolboxRes));
    ASSERT_TRUE(ZimTbxControl::ResourcesOf(SID_ZIM_TOOLBAR_PIXEL, windowRes, toolboxRes));
    ZimPopupWindowTbx popup(SID_ZIM_TOOLBAR_PIXEL, WindowAlign::TOP, windowRes, toolboxRes,
                            app->GetBindings());
    ASSERT_TRUE(popup.GetToolBoxManager().IsValid());
    // The popup is asked for with parent alignment TOP, yet its own toolbox lies LEFT, which the
    // size check below also shows.
    EXPECT_EQ(popup.GetToolBoxManager().GetAlignment(), WindowAlign::LEFT);
    EXPECT_EQ(popup.GetToolBoxManager().GetToolBox().GetItemCount(), 6);
    // The clone keeps the id, the parent alignment and both resource ids.
    const std::unique_ptr<ZfxPopupWindow> copy = popup.Clone();
    const auto* c = dynamic_cast<const ZimPopupWindowTbx*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetId(), SID_ZIM_TOOLBAR_PIXEL);
    EXPECT_EQ(c->GetParentAlign(), WindowAlign::TOP);
    EXPECT_EQ(c->GetWindowResId(), windowRes);
    EXPECT_EQ(c->GetToolBoxResId(), toolboxRes);
    const Size size = popup.GetSizePixel();
    EXPECT_GT(size.height, size.width); // a vertical sub-toolbox under a horizontal bar
    popup.Show();
    Pump();
    QWidget* w = popup.GetFrame() ? popup.GetFrame() : popup.GetQWidget();
    // The image goes to the test binary directory for a visual check; nothing compares it.
    w->grab().save(QString::fromStdString(std::string(QK_TEST_BIN_DIR) + "/zim_popup_pixel.png"));
    popup.Hide();
}

} // namespace
} // namespace zim::test
