// The host frame with the toy module (offscreen): menus, object bar and its
// popup sub-toolbox, status-bar fields (a user-drawn one, the progress
// mode), child windows and the layout, all kept in step with slot states.
#include "../../tests/ToyFixture.h"
#include "../../tests/toy/ToyVisual.h"

#include "platform/framework/XLineColorItem.h"
#include "platform/framework/ZfxBindings.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxProgress.h"
#include "platform/framework/visual/QkxColorChildWindow.h"
#include "platform/framework/visual/QkxColorValueSet.h"
#include "platform/framework/visual/QkxLineColorToolBoxControl.h"
#include "platform/framework/visual/ZfxFrameWindow.h"
#include "platform/framework/visual/ZfxPopupWindow.h"
#include "platform/framework/visual/ZfxStatusBar.h"
#include "platform/framework/visual/ZfxToolBoxControl.h"
#include "platform/framework/visual/ZfxToolBoxManager.h"
#include "platform/framework/visual/ZfxViewFrame.h"
#include "platform/framework/visual/ZfxViewShell.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/ToolBox.h"

#include <QImage>

namespace toy::test {
namespace {

using namespace qk;

// Every test starts with an 800 by 600 frame, shown and pumped, with the toy module's visual parts
// registered.
class Frame : public ToyFixture {
protected:
    void SetUp() override
    {
        ToyFixture::SetUp();
        ToyRegisterVisual(*module);
        frame = std::make_unique<ZfxFrameWindow>(*app);
        frame->SetPosSizePixel(Point(0, 0), Size(800, 600));
        frame->Show();
        Pump();
    }
    void TearDown() override
    {
        frame.reset();
        ToyFixture::TearDown();
    }
    // Posted work and window events.
    static void Pump()
    {
        // Several rounds let work posted while handling events, or while running posted work, run
        // too.
        for (int i = 0; i < 3; ++i) {
            RunPosted();
            Application::Reschedule();
        }
    }
    ToyDocShell* OpenDoc()
    {
        ToyDocShell* doc = NewDoc();
        Pump();
        return doc;
    }
    // A pixel of the status bar as drawn.
    Color StatusPixel(Point p) const
    {
        const QImage& img = frame->GetStatusBar().GetBackingStore();
        // The alpha byte is masked off so only RGB is compared.
        return Color(img.pixel(int(p.x), int(p.y)) & 0xFFFFFFu);
    }
    // Menu positions used here: 1 holds undo and 2 is the toy menu.
    PopupMenu* Submenu(uint16_t pos) const { return frame->GetFrameMenuBar()->GetPopupMenuAt(pos); }

    std::unique_ptr<ZfxFrameWindow> frame;
};

TEST_F(Frame, MenusAndBarsFollowTheSlotStates)
{
    OpenDoc();
    MenuBar* bar = frame->GetFrameMenuBar();
    ASSERT_NE(bar, nullptr) << "the document type's menu bar";
    // The document type's menu bar has four top-level menus.
    ASSERT_EQ(bar->GetItemCount(), 4);
    PopupMenu* toyMenu = Submenu(2);
    ASSERT_NE(toyMenu, nullptr);
    EXPECT_FALSE(toyMenu->IsItemEnabled(SID_TOY_LOCKED));
    EXPECT_TRUE(toyMenu->IsItemEnabled(SID_TOY_HELLO));
    EXPECT_FALSE(toyMenu->IsItemChecked(SID_TOY_TOGGLE));
    EXPECT_FALSE(Submenu(1)->IsItemEnabled(ZFX_SID_UNDO)) << "nothing to undo yet";

    // A menu choice runs the slot; the states follow.
    ASSERT_TRUE(toyMenu->SelectItem(SID_TOY_TOGGLE));
    // The pump lets the new slot state reach the menu's check mark.
    Pump();
    EXPECT_TRUE(module->toggled);
    EXPECT_TRUE(toyMenu->IsItemChecked(SID_TOY_TOGGLE));

    // The object bar of the view's interface, its button pressed.
    ASSERT_EQ(frame->GetObjectBarCount(), 1u);
    // The view's interface yields exactly one object bar.
    ZfxToolBoxManager* objectBar = frame->GetObjectBar(0);
    ToolBox& box = objectBar->GetToolBox();
    EXPECT_TRUE(box.IsItemChecked(SID_TOY_TOGGLE));
    // Select executes synchronously, so the log grows before any pump.
    ASSERT_TRUE(box.SelectItem(SID_TOY_HELLO));
    EXPECT_EQ(module->helloLog.size(), 1u);
    String error;
    // Setting text creates something to undo. After the pump, both the toolbox and the menu enable
    // undo.
    ASSERT_TRUE(Dispatcher().ExecuteMacro(".SetText Text=abc", &error)) << error;
    Pump();
    EXPECT_TRUE(box.IsItemEnabled(ZFX_SID_UNDO));
    EXPECT_TRUE(Submenu(1)->IsItemEnabled(ZFX_SID_UNDO));

    // The accelerator Ctrl+H runs .ToyHello.
    EXPECT_TRUE(Application::HandleAccel(uint16_t(0x200 + ('H' - 'A')) | 0x2000));
    // The accelerator runs the same slot again, so the log reaches 2.
    EXPECT_EQ(module->helloLog.size(), 2u);
}

TEST_F(Frame, PopupSubToolboxAndTheUserDrawnField)
{
    OpenDoc();
    ToolBox& box = frame->GetObjectBar(0)->GetToolBox();
    ZfxToolBoxControl* control = frame->GetObjectBar(0)->GetControl(SID_TOY_TOOLBAR);
    ASSERT_NE(control, nullptr);
    // Popup type 1 makes the press open the popup instead of running the slot.
    EXPECT_EQ(control->GetPopupWindowType(), 1);
    ASSERT_TRUE(box.SelectItem(SID_TOY_TOOLBAR));
    ZfxPopupWindow* popup = control->GetPopupWindow();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsInPopupMode());
    EXPECT_TRUE(popup->IsVisible());

    // The status field draws the fore colour over the back colour.
    const Rectangle field = frame->GetStatusBar().GetItemRect(SID_TOY_COLOR);
    ASSERT_FALSE(field.IsEmpty());
    // The sample points lie 6 pixels inside the field's top-left and bottom-right corners.
    const Point fore(field.left + 6, field.top + 6);
    const Point back(field.right - 6, field.bottom - 6);
    // Update redraws into the backing store that StatusPixel reads.
    frame->GetStatusBar().Update();
    EXPECT_EQ(StatusPixel(fore).GetRGB(), COL_RED.GetRGB());
    EXPECT_EQ(StatusPixel(back).GetRGB(), COL_WHITE.GetRGB());

    // A button of the sub-toolbox changes it; closing the popup tells the control.
    ToolBox* sub = nullptr;
    // The sub-toolbox is found among the popup's Qt children; the last child that is a ToolBox
    // wins.
    for (QObject* child : popup->GetQWidget()->children())
        if (Window* w = Window::FromQWidget(qobject_cast<QWidget*>(child)))
            sub = dynamic_cast<ToolBox*>(w);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetItemCount(), 2);
    ASSERT_TRUE(sub->SelectItem(SID_TOY_BLUE));
    // Closing calls PopupClosed, so GetPopupWindow is null at once.
    popup->EndPopupMode();
    EXPECT_EQ(control->GetPopupWindow(), nullptr);
    Pump();
    frame->GetStatusBar().Update();
    EXPECT_EQ(StatusPixel(fore).GetRGB(), COL_BLUE.GetRGB());

    // The line colour button shows the fore colour and sets it from its popup.
    auto* pen = dynamic_cast<QkxLineColorToolBoxControl*>(
        frame->GetObjectBar(0)->GetControl(SID_TOY_FORECOLOR));
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->GetColor(), COL_BLUE);
    const Bitmap image = box.GetItemImage(SID_TOY_FORECOLOR);
    // The button image shows the fore colour in its bottom row.
    EXPECT_EQ(image.GetPixel(2, image.GetSizePixel().height - 1), COL_BLUE);
}

TEST_F(Frame, StatusFieldsProgressAndChildWindows)
{
    ToyDocShell* doc = OpenDoc();
    ZfxStatusBar& bar = frame->GetStatusBar();
    String error;
    ASSERT_TRUE(Dispatcher().ExecuteMacro(".SetText Text=abcde", &error)) << error;
    Pump();
    EXPECT_EQ(bar.GetItemText(SID_TOY_TEXTLENGTH), "5 chars");
    EXPECT_EQ(bar.GetItemText(SID_TOY_ZOOM), "100%");
    EXPECT_EQ(bar.GetItemText(ZFX_SID_DOC_MODIFIED), "*");
    EXPECT_FALSE(bar.GetItemText(ZFX_STATUSBAR_TIME).empty()) << "the clock";

    {
        // Four steps at state 2 is half done. The status bar switches to progress mode with the
        // text "Working".
        ZfxProgress progress(doc, String("Working"), 4);
        progress.SetState(2);
        EXPECT_TRUE(bar.IsProgressMode());
        EXPECT_EQ(bar.GetText(), "Working");
        // Half of the bar left of the first field is filled.
        const long right = bar.GetItemRect(bar.GetItemId(0)).left - 8;
        const QImage& img = bar.GetBackingStore();
        const int y = int(bar.GetOutputSizePixel().height / 2);
        // The bar ends 8 pixels left of the first field and is 160 wide. 20 pixels in from its
        // left lies in the filled half, and 20 pixels in from its right in the empty half.
        EXPECT_EQ(img.pixel(int(right - 160 + 20), y) & 0xFFFFFFu, 0x3070C0u);
        EXPECT_EQ(img.pixel(int(right - 20), y) & 0xFFFFFFu, 0xFFFFFFu);
    }
    // Leaving the scope destroys the progress object, which ends progress mode.
    EXPECT_FALSE(bar.IsProgressMode());

    // The document area fills what the bars leave; a child window takes a
    // column on the right.
    Window& area = frame->GetDocumentArea();
    const long before = area.GetSizePixel().width;
    EXPECT_GT(before, 700);
    ZfxViewFrame* view = frame->GetActiveFrame();
    ASSERT_NE(view, nullptr);
    // Resize gave the view's window the document area's size.
    EXPECT_EQ(view->GetViewShell()->GetWindow()->GetSizePixel(), area.GetSizePixel());
    // The first .ToyPanel opens the colour child window in a column on the right, narrowing the
    // document area by its width.
    ASSERT_TRUE(Dispatcher().ExecuteMacro(".ToyPanel", &error)) << error;
    Pump();
    const uint16_t panelId = QkxColorChildWindow::GetChildWindowId();
    ASSERT_TRUE(view->HasChildWindow(panelId));
    auto* panel = static_cast<QkxColorChildWindow*>(view->GetChildWindow(panelId));
    EXPECT_EQ(panel->GetForeSlot(), SID_TOY_FORECOLOR);
    const Window* panelWindow = panel->GetWindow();
    EXPECT_EQ(panelWindow->GetPosPixel().x + panelWindow->GetSizePixel().width,
              frame->GetOutputSizePixel().width);
    EXPECT_EQ(area.GetSizePixel().width, before - panelWindow->GetSizePixel().width);
    std::unique_ptr<ZfxPoolItem> state;
    EXPECT_EQ(Dispatcher().QueryState(SID_TOY_PANEL, &state), ZFX_ITEM_SET);
    EXPECT_TRUE(ZfxItemCast<ZfxBoolItem>(state.get())->GetValue());

    // Picks in the colour table: first button fore, second button back.
    auto& set = panel->GetValueSet();
    const Color second = set.GetColorTable()->Get(1)->color;
    // A left click on the second colour cell sets the colour slot to that table entry.
    set.DispatchMouse(EVENT_MOUSEBUTTONDOWN, MouseEvent(Point(1 + 16 + 3, 4), 1, MOUSE_LEFT, 0));
    Dispatcher().QueryState(SID_TOY_COLOR, &state);
    EXPECT_EQ(ZfxItemCast<QkxColorItem>(state.get())->GetValue(), second);

    // The second .ToyPanel closes the panel and restores the document area's width.
    ASSERT_TRUE(Dispatcher().ExecuteMacro(".ToyPanel", &error)) << error;
    Pump();
    EXPECT_FALSE(view->HasChildWindow(panelId));
    EXPECT_EQ(area.GetSizePixel().width, before);
}

TEST_F(Frame, ClosingTheDocumentTakesItsViewsFirst)
{
    ToyDocShell* doc = OpenDoc();
    OpenDoc();
    EXPECT_EQ(frame->GetFrameCount(), 2u);
    // Closing the document removes its view frame immediately; the document itself goes after the
    // pump.
    app->CloseDocument(*doc);
    EXPECT_EQ(frame->GetFrameCount(), 1u);
    Pump();
    EXPECT_EQ(app->GetDocuments().size(), 1u);
    EXPECT_NE(frame->GetActiveFrame(), nullptr);
    // The remaining document still has an active frame that runs slots.
    EXPECT_TRUE(Dispatcher().ExecuteMacro(".ToyHello"));
}

} // namespace
} // namespace toy::test
