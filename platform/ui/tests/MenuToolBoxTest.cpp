// Menus, toolboxes and accelerators from resources; selections reach the
// handlers through the Qt actions; popup menus and drags run through the sink.
#include "platform/resources/ResMgr.h"
#include "platform/ui/Accelerator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DragServer.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/ToolBox.h"
#include "platform/ui/WorkWindow.h"

#include <QAction>
#include <QDrag>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace qk;

namespace {

// Answers popup menus with a fixed id and records the MIME formats of every drag, which it always
// reports as a copy.
class MenuSink : public InteractionSink {
public:
    uint16_t menuAnswer = 0;
    QStringList dragFormats;
    short ExecuteDialog(Dialog&) override { return 0; }
    short ExecuteMessBox(MessBox&) override { return 0; }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
    uint16_t ExecutePopupMenu(PopupMenu&, Window*, Point) override { return menuAnswer; }
    int8_t ExecuteDrag(QDrag& drag, int8_t) override
    {
        // Keeps only the format names, which the drag test checks after ExecuteDrag returns.
        dragFormats = drag.mimeData()->formats();
        return DRAG_COPY;
    }
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QK_RES_PATH", "tests/data", 1);
        mgr = ResMgr::CreateResMgr("uitest", 1033, &err);
        ASSERT_TRUE(mgr) << err;
        auto s = std::make_unique<MenuSink>();
        sink = s.get();
        InteractionSink::Set(std::move(s));
    }
    void TearDown() override { InteractionSink::Set(nullptr); }

    // Records (menu, item) of every select handler call.
    Hdl Recorder(std::vector<std::pair<Menu*, uint16_t>>& log)
    {
        // The log is captured by reference and must outlive the handler; the pointer received is
        // the menu whose handler runs, which for submenu items is the parent that owns the
        // handler.
        return Link([&log](void* m) {
            auto* menu = static_cast<Menu*>(m);
            log.emplace_back(menu, menu->GetCurItemId());
            return 1L;
        });
    }

    String err;
    std::unique_ptr<ResMgr> mgr;
    MenuSink* sink = nullptr;
};

// Finds the Qt action whose data holds the item id, skipping separators; it returns null when none
// matches, and callers dereference the result directly.
QAction* ActionFor(QWidget* w, uint16_t id)
{
    for (QAction* a : w->actions())
        if (!a->isSeparator() && a->data().toUInt() == id)
            return a;
    return nullptr;
}

} // namespace

TEST_F(MenuTest, PopupMenuFromResourceHasItemsSubmenusAndAccelerators)
{
    PopupMenu menu(*mgr, 200);
    ASSERT_TRUE(menu.IsValid()) << menu.GetError();
    // Resource 200 holds 201, a separator with id 0, the print submenu 202 and the checkable 205
    // at position 3.
    ASSERT_EQ(menu.GetItemCount(), 4);
    EXPECT_EQ(menu.GetItemId(0), 201);
    EXPECT_EQ(menu.GetItemType(1), MenuItemType::Separator);
    EXPECT_EQ(menu.GetItemId(1), 0);
    EXPECT_EQ(menu.GetItemPos(205), 3);
    EXPECT_EQ(menu.GetItemPos(999), MENU_ITEM_NOTFOUND);
    // The model keeps the "~" form of the mnemonic; only the Qt action gets the "&" form.
    EXPECT_EQ(menu.GetItemText(201), "~Open...");
    EXPECT_EQ(menu.GetAccelText(201), "Ctrl+O");
    EXPECT_EQ(menu.GetItemBits(205), MIB_CHECKABLE);
    EXPECT_FALSE(menu.IsItemChecked(205));

    PopupMenu* print = menu.GetPopupMenu(202);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->GetItemCount(), 2);
    EXPECT_EQ(print->GetItemId(1), 204);
    // 201 is a plain item, so it has no submenu.
    EXPECT_EQ(menu.GetPopupMenu(201), nullptr);

    // What Qt shows: "&" mnemonics, the accelerator after a tab, the check state.
    QAction* open = ActionFor(menu.GetQMenu(), 201);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), "&Open...\tCtrl+O");
    menu.CheckItem(205);
    EXPECT_TRUE(ActionFor(menu.GetQMenu(), 205)->isChecked());
    // The submenu item's action carries the submenu's own QMenu.
    EXPECT_EQ(ActionFor(menu.GetQMenu(), 202)->menu(), print->GetQMenu());
}

TEST_F(MenuTest, MissingMenuNamesFileAndId)
{
    PopupMenu menu(*mgr, 299);
    EXPECT_FALSE(menu.IsValid());
    // The error names both the resource file and the missing id.
    EXPECT_NE(menu.GetError().find("uitest364en.json"), std::string::npos) << menu.GetError();
    EXPECT_NE(menu.GetError().find("299"), std::string::npos) << menu.GetError();
    EXPECT_EQ(menu.GetItemCount(), 0);
}

TEST_F(MenuTest, MenuBarSelectionsReachTheHandlerOfTheItemsMenu)
{
    MenuBar bar(*mgr, 210);
    PopupMenu file(*mgr, 200);
    ASSERT_TRUE(bar.IsValid() && file.IsValid());
    // Hooks the File popup under bar item 211 so that selections in it reach the File menu.
    bar.SetPopupMenu(211, &file);
    std::vector<std::pair<Menu*, uint16_t>> fileLog, barLog;
    file.SetSelectHdl(Recorder(fileLog));
    bar.SetSelectHdl(Recorder(barLog));

    // A click on the Qt action is a selection of the item.
    ActionFor(file.GetQMenu(), 201)->trigger();
    // The print submenu has no handler of its own: its items go to File's.
    ActionFor(file.GetPopupMenu(202)->GetQMenu(), 204)->trigger();
    // A disabled item cannot be selected.
    file.EnableItem(201, false);
    ActionFor(file.GetQMenu(), 201)->trigger();
    // A disabled item is refused both by a Qt trigger and by SelectItem, and nothing is logged for
    // either.
    EXPECT_FALSE(bar.SelectItem(201));
    // SelectItem finds the item through the submenus.
    EXPECT_TRUE(bar.SelectItem(203));

    // All three selections go to the File handler; the bar's handler never runs because File has
    // one of its own.
    const std::vector<std::pair<Menu*, uint16_t>> want = {{&file, 201}, {&file, 204}, {&file, 203}};
    EXPECT_EQ(fileLog, want);
    EXPECT_TRUE(barLog.empty());

    // Items appended after construction can be removed again.
    bar.InsertItem(219, String("Extra"));
    // The bar has two items from the resource, so the third item brings the count to 3.
    EXPECT_EQ(bar.GetItemCount(), 3);
    EXPECT_EQ(bar.GetQMenuBar()->actions().size(), 3);
    // RemoveItem takes a position, and position 2 is the item just added.
    bar.RemoveItem(2);
    EXPECT_EQ(bar.GetQMenuBar()->actions().size(), 2);
}

TEST_F(MenuTest, CheckMarksFollowTheModel)
{
    PopupMenu menu;
    menu.InsertItem(1, String("Plain check"), MIB_CHECKABLE);
    menu.InsertItem(2, String("Toggles"), MIB_AUTOCHECK);
    // A click on a checkable item does not change the check mark by itself;
    // the handler decides (as the zoom items do).
    ActionFor(menu.GetQMenu(), 1)->trigger();
    // MIB_CHECKABLE leaves both the model and the Qt action unchecked after the click.
    EXPECT_FALSE(menu.IsItemChecked(1));
    EXPECT_FALSE(ActionFor(menu.GetQMenu(), 1)->isChecked());
    ActionFor(menu.GetQMenu(), 2)->trigger();
    // MIB_AUTOCHECK flips the check mark on every trigger.
    EXPECT_TRUE(menu.IsItemChecked(2));
    ActionFor(menu.GetQMenu(), 2)->trigger();
    EXPECT_FALSE(menu.IsItemChecked(2));
}

TEST_F(MenuTest, PopupExecuteAnswersTheChosenItemOnce)
{
    PopupMenu menu(*mgr, 200);
    std::vector<std::pair<Menu*, uint16_t>> log;
    menu.SetSelectHdl(Recorder(log));
    Window owner(nullptr);

    sink->menuAnswer = 203; // an item of the print submenu
    // The answer may come from a submenu; Execute returns it and calls the handler exactly once.
    EXPECT_EQ(menu.Execute(&owner, Point(5, 5)), 203);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].second, 203);

    sink->menuAnswer = 0; // dismissed
    EXPECT_EQ(menu.Execute(&owner, Point(5, 5)), 0);
    menu.EnableItem(201, false);
    sink->menuAnswer = 201; // a disabled item is no answer
    // The answer for a disabled item becomes 0 with no handler call, so the log still holds a
    // single entry.
    EXPECT_EQ(menu.Execute(&owner, Point(5, 5)), 0);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FALSE(Application::IsInModalMode());
}

TEST_F(MenuTest, SubmenuDeletedFirstIsUnhooked)
{
    MenuBar bar;
    bar.InsertItem(1, String("File"));
    {
        PopupMenu file;
        file.InsertItem(2, String("Open"));
        bar.SetPopupMenu(1, &file);
        EXPECT_EQ(bar.GetPopupMenu(1), &file);
    }
    // Destroying the submenu first clears both the bar's link and the Qt action's menu, so nothing
    // points at the dead popup.
    EXPECT_EQ(bar.GetPopupMenu(1), nullptr);
    EXPECT_EQ(ActionFor(bar.GetQMenuBar(), 1)->menu(), nullptr);
}

TEST_F(MenuTest, AppMenuSitsAboveTheWorkWindowsOutputArea)
{
    WorkWindow win(nullptr);
    win.SetPosSizePixel(Point(0, 0), Size(400, 300));
    MenuBar bar(*mgr, 210);
    Application::SetAppWindow(&win);
    Application::SetAppMenu(&bar);
    // The menu bar's height is taken from the output area; the outer size stays 400 x 300 and the
    // backing store shrinks with the output area.
    const long h = win.GetMenuBarHeightPixel();
    EXPECT_GT(h, 0);
    EXPECT_EQ(win.GetSizePixel(), Size(400, 300));
    EXPECT_EQ(win.GetOutputSizePixel(), Size(400, 300 - h));
    EXPECT_EQ(win.GetBackingStore().height(), 300 - h);
    // The bar's Qt widget is placed in the work window's frame, and removing the app menu takes it
    // out again.
    EXPECT_EQ(bar.GetQMenuBar()->parentWidget(), win.GetFrame());

    Application::SetAppMenu(nullptr);
    // With the app menu gone, the output area is back to full height.
    EXPECT_EQ(win.GetOutputSizePixel(), Size(400, 300));
    EXPECT_EQ(bar.GetQMenuBar()->parentWidget(), nullptr);
    Application::SetAppWindow(nullptr);
}

TEST_F(MenuTest, ToolBoxFromResourceAndPresses)
{
    Window parent(nullptr);
    ToolBox box(&parent, *mgr, 300);
    ASSERT_TRUE(box.IsValid()) << box.GetError();
    // Toolbox 300 holds 301, a separator and 302.
    ASSERT_EQ(box.GetItemCount(), 3);
    EXPECT_EQ(box.GetItemId(0), 301);
    EXPECT_EQ(box.GetItemType(1), ToolBoxItemType::Separator);
    EXPECT_EQ(box.GetItemText(302), "Stop");
    EXPECT_EQ(box.GetQuickHelpText(301), "Go back");
    EXPECT_EQ(box.GetItemImage(301).GetSizePixel(), Size(16, 16));
    // Item 302 has no image in the resource.
    EXPECT_TRUE(box.GetItemImage(302).IsEmpty());
    EXPECT_EQ(box.GetItemBits(302), TIB_CHECKABLE);
    EXPECT_EQ(box.GetButtonType(), BUTTON_SYMBOL);

    std::vector<uint16_t> pressed;
    box.SetSelectHdl(Link([&](void* b) {
        pressed.push_back(static_cast<ToolBox*>(b)->GetCurItemId());
        return 1L;
    }));
    // The trigger calls the select handler, which reads the pressed id from GetCurItemId.
    ActionFor(box.GetQToolBar(), 301)->trigger();
    // The stop button's handler toggles its check itself.
    box.SetSelectHdl(Link([&](void* b) {
        auto* tb = static_cast<ToolBox*>(b);
        pressed.push_back(tb->GetCurItemId());
        tb->CheckItem(302, !tb->IsItemChecked(302));
        return 1L;
    }));
    // The check mark changes only because the handler toggles it; the model and the Qt action then
    // agree.
    ActionFor(box.GetQToolBar(), 302)->trigger();
    EXPECT_TRUE(box.IsItemChecked(302));
    EXPECT_TRUE(ActionFor(box.GetQToolBar(), 302)->isChecked());
    box.EnableItem(301, false);
    // A disabled item cannot be selected in code either, so only 301 and 302 were recorded.
    EXPECT_FALSE(box.SelectItem(301));
    EXPECT_EQ(pressed, (std::vector<uint16_t>{301, 302}));

    const Size sz = box.CalcWindowSizePixel(1);
    EXPECT_GT(sz.width, 0);
    EXPECT_GT(sz.height, 0);
    // The height for 2 is exactly twice the height for 1.
    EXPECT_EQ(box.CalcWindowSizePixel(2).height, 2 * sz.height);

    ToolBox missing(&parent, *mgr, 399);
    EXPECT_FALSE(missing.IsValid());
    // A missing toolbox is invalid, and its error names the id.
    EXPECT_NE(missing.GetError().find("399"), std::string::npos);
}

TEST_F(MenuTest, ToolBoxBuiltInCodeKeepsOrderAndHelpIds)
{
    Window parent(nullptr);
    ToolBox box(&parent);
    box.SetButtonType(BUTTON_TEXT);
    box.InsertItem(10, String("Start"));
    box.InsertItem(12, String("Forward"));
    // The last argument is the position: Back goes before Forward, and the separator later
    // inserted at 0 shifts Start, Back and Forward to positions 1, 2 and 3.
    box.InsertItem(11, String("Back"), 0, 1);
    box.InsertSeparator(0);
    box.SetHelpId(11, 35771);
    EXPECT_EQ(box.GetItemPos(10), 1);
    EXPECT_EQ(box.GetItemPos(11), 2);
    EXPECT_EQ(box.GetItemPos(12), 3);
    EXPECT_EQ(box.GetHelpId(11), 35771u);
    const QList<QAction*> acts = box.GetQToolBar()->actions();
    ASSERT_EQ(acts.size(), 4);
    EXPECT_TRUE(acts[0]->isSeparator());
    EXPECT_EQ(acts[2]->text(), "Back");
    // Position 0 is now the separator, so removing it moves Start back to position 0.
    box.RemoveItem(0);
    EXPECT_EQ(box.GetItemPos(10), 0);
    EXPECT_EQ(box.GetQToolBar()->actions().size(), 3);
}

TEST_F(MenuTest, AcceleratorFromResource)
{
    // An empty optional means the accelerator could not be read, and the reason is in the
    // manager's error.
    std::optional<ResAccelerator> res = mgr->GetAccelerator(400);
    ASSERT_TRUE(res) << mgr->GetError();
    Accelerator accel(*res);
    ASSERT_EQ(accel.GetItemCount(), 3u);
    EXPECT_EQ(accel.GetKeyCode(1), KeyCode(KEY_RETURN));
    // A full key code is the key ORed with its modifier bits.
    EXPECT_EQ(accel.GetKeyCode(2).GetFullCode(), (KEY_A + 2) | KEY_MOD1);
    EXPECT_EQ(accel.GetKeyCode(3).GetFullCode(), KEY_PAGEUP | KEY_SHIFT | KEY_MOD2);
    uint16_t fired = 0;
    accel.SetSelectHdl(Link([&](void* a) {
        fired = static_cast<Accelerator*>(a)->GetCurItemId();
        return 1L;
    }));
    // Fire matches the full code, modifiers included, so the same key without KEY_MOD1 does not
    // fire.
    EXPECT_TRUE(accel.Fire(KeyCode((KEY_A + 2) | KEY_MOD1)));
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(accel.Fire(KeyCode(KEY_A + 2)));
}

TEST_F(MenuTest, DragCarriesTextRtfAndBitmap)
{
    Window source(nullptr);
    DragServer::Clear();
    // With nothing copied, the drag returns DRAG_NONE and the sink is never called, so no formats
    // are recorded.
    EXPECT_EQ(DragServer::ExecuteDrag(source, POINTER_DRAG, DRAG_ALL),
              DRAG_NONE); // nothing to drag
    EXPECT_TRUE(sink->dragFormats.isEmpty());

    DragServer::CopyString(String("plain words"));
    EXPECT_TRUE(DragServer::CopyData(FORMAT_RTF, "{\\rtf1 plain words}"));
    // Format 77 is refused, while FORMAT_RTF is accepted.
    EXPECT_FALSE(DragServer::CopyData(77, "x"));
    DragServer::CopyBitmap(Bitmap(Size(4, 4)));
    EXPECT_TRUE(DragServer::HasFormat(FORMAT_STRING) && DragServer::HasFormat(FORMAT_RTF) &&
                DragServer::HasFormat(FORMAT_BITMAP));
    // The sink's copy answer is returned, and each format travels under its MIME name.
    EXPECT_EQ(DragServer::ExecuteDrag(source, POINTER_DRAG, DRAG_ALL), DRAG_COPY);
    EXPECT_TRUE(sink->dragFormats.contains("text/plain"));
    EXPECT_TRUE(sink->dragFormats.contains("text/rtf"));
    EXPECT_TRUE(sink->dragFormats.contains("application/x-qt-image"));
    // Clear drops every format that was copied.
    DragServer::Clear();
    EXPECT_FALSE(DragServer::HasFormat(FORMAT_STRING));
}
