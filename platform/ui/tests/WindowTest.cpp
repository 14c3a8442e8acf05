// Windows: painting into the backing store, events with platform codes.
#include "platform/ui/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

using namespace qk;

namespace {

// A window that fills what it is asked to paint and records its events.
class ProbeWindow : public Window {
public:
    // The parent is handed to Window as is; the default of null makes a window with no parent,
    // which is how most tests here use it.
    explicit ProbeWindow(Window* parent = nullptr) : Window(parent) {}
    // The rectangle is recorded exactly as Paint receives it, and later compared after
    // LogicToPixel. It is then filled blue with no outline, so any pixel Paint touched reads as
    // COL_BLUE.
    void Paint(const Rectangle& r) override
    {
        painted.push_back(r);
        SetLineColor();
        SetFillColor(COL_BLUE);
        DrawRect(r);
    }
    // The full code is kept, so the expected values in the key tables below include the modifier
    // bits.
    void KeyInput(const KeyEvent& e) override { keys.push_back(e.GetKeyCode().GetFullCode()); }
    void MouseButtonDown(const MouseEvent& e) override
    {
        // Selection feedback drawn straight from the handler.
        Invert(Rectangle(e.GetPosPixel(), Size(10, 10)));
        // The inverted 10x10 square at the press point is drawn before the event is recorded, so
        // it is already in the backing store when the test looks at `downs`.
        downs.push_back(e);
    }
    void MouseMove(const MouseEvent& e) override { moves.push_back(e); }
    void Command(const CommandEvent& e) override { commands.push_back(e); }
    std::vector<Rectangle> painted;
    std::vector<uint16_t> keys;
    std::vector<MouseEvent> downs, moves;
    std::vector<CommandEvent> commands;
};

Color PixelAt(const Window& w, int x, int y)
{
    // QImage::pixel answers an ARGB value; masking with 0xFFFFFF drops the alpha byte, so only
    // red, green and blue are compared with a Color.
    return Color(uint32_t(w.GetBackingStore().pixel(x, y)) & 0xFFFFFFu);
}

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text = {})
{
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    // QApplication::sendEvent delivers synchronously, so the window's handler has already run when
    // SendKey returns.
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(WindowTest, InvalidateAndUpdatePaintOnlyTheInvalidArea)
{
    ProbeWindow win;
    win.SetBackground(COL_WHITE);
    win.SetPosSizePixel(Point(0, 0), Size(100, 80));
    win.Update(); // first paint covers everything
    ASSERT_EQ(win.painted.size(), 1u);
    // Rectangles are inclusive at right and bottom: a 100x80 window is 0..99 by 0..79.
    EXPECT_EQ(win.painted[0], Rectangle(0, 0, 99, 79));

    // From here on, Invalidate and Paint rectangles are in twips, not pixels.
    win.SetMapMode(MapMode(MAP_TWIP));
    win.SetBackground(COL_RED);
    // The expected pixels work out at 15 twips per pixel: 150 twips gives 10 px, and 300 by 150
    // twips gives 20 by 10 px, so the rectangle ends at 29 and 19 inclusive.
    win.Invalidate(Rectangle(Point(150, 150), Size(300, 150))); // 10,10 .. 29,19 px
    EXPECT_TRUE(win.HasPaintPending());
    win.Update();
    ASSERT_EQ(win.painted.size(), 2u);
    // Paint records logic (twip) rectangles, so the recorded one is converted back to pixels
    // before it is compared.
    EXPECT_EQ(win.LogicToPixel(win.painted[1]), Rectangle(10, 10, 29, 19));
    EXPECT_FALSE(win.HasPaintPending());
    EXPECT_EQ(PixelAt(win, 5, 5), COL_BLUE);   // untouched since the first paint
    // Paint overdraws the red background with blue, so blue here shows Paint ran over the invalid
    // area.
    EXPECT_EQ(PixelAt(win, 15, 15), COL_BLUE); // repainted

    // Nothing invalid: Update paints nothing.
    win.Update();
    EXPECT_EQ(win.painted.size(), 2u);
}

TEST(WindowTest, DrawingOutsidePaintStaysInsideTheBackingStore)
{
    Window win(nullptr);
    win.SetPosSizePixel(Point(0, 0), Size(20, 20));
    win.SetFillColor(COL_GREEN);
    win.SetLineColor();
    // The rectangle reaches far past all four edges of the 20x20 window; the test expects the
    // store not to grow and the corner pixel to be filled.
    win.DrawRect(Rectangle(-50, -50, 200, 200));
    EXPECT_EQ(win.GetBackingStore().size(), QSize(20, 20));
    EXPECT_EQ(PixelAt(win, 19, 19), COL_GREEN);

    // Resizing keeps what was drawn and clamps negative sizes.
    win.SetSizePixel(Size(30, 30));
    EXPECT_EQ(PixelAt(win, 10, 10), COL_GREEN);
    // A negative width is expected to become 0, which leaves a null backing store.
    win.SetSizePixel(Size(-4, 10));
    EXPECT_EQ(win.GetSizePixel(), Size(0, 10));
    EXPECT_TRUE(win.GetBackingStore().isNull());
    // The calls on a window with no backing store are expected to return without effect.
    win.DrawRect(Rectangle(0, 0, 5, 5)); // nothing to draw on, no crash
    win.Invalidate();
    win.Update();
}

TEST(WindowTest, InversionFromAMouseHandlerShowsAndASecondRestores)
{
    ProbeWindow win;
    win.SetPosSizePixel(Point(0, 0), Size(60, 60));
    win.Show();
    // The first paint fills the whole window blue before any pixel is checked.
    win.Update();
    ASSERT_EQ(PixelAt(win, 25, 25), COL_BLUE);

    QWidget* w = win.GetQWidget();
    auto click = [&] {
        // The press is at local 20,20, with its global point derived from the widget, the left
        // button down and shift held.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20),
                          w->mapToGlobal(QPointF(20, 20)), Qt::LeftButton, Qt::LeftButton,
                          Qt::ShiftModifier);
        QApplication::sendEvent(w, &press);
    };
    click();
    ASSERT_EQ(win.downs.size(), 1u);
    EXPECT_EQ(win.downs[0].GetPosPixel(), Point(20, 20));
    EXPECT_TRUE(win.downs[0].IsLeft());
    EXPECT_TRUE(win.downs[0].IsShift());
    // Inverting each RGB channel of blue 0x0000FF gives 0xFFFF00.
    EXPECT_EQ(PixelAt(win, 25, 25), Color(0xFFFF00u)); // inverted blue
    // The square covers 20..29 on each axis, so 31,31 is outside it.
    EXPECT_EQ(PixelAt(win, 31, 31), COL_BLUE);         // outside the 10x10 square
    click();
    // The same square is inverted a second time, which gives back the original blue.
    EXPECT_EQ(PixelAt(win, 25, 25), COL_BLUE);
    win.Hide();
}

TEST(WindowTest, KeysArriveWithPlatformCodes)
{
    ProbeWindow win;
    win.SetSizePixel(Size(10, 10));
    QWidget* w = win.GetQWidget();
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        uint16_t code;
    };
    // Each key is pressed once with the given modifiers. The expected full codes are checked in
    // sending order, and the index is printed on failure.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 0x500},
        {Qt::Key_Enter, Qt::NoModifier, 0x500},
        {Qt::Key_Escape, Qt::NoModifier, 0x501},
        {Qt::Key_Down, Qt::NoModifier, 0x400},
        {Qt::Key_Up, Qt::NoModifier, 0x401},
        {Qt::Key_PageUp, Qt::NoModifier, 0x406},
        {Qt::Key_PageDown, Qt::NoModifier, 0x407},
        {Qt::Key_Plus, Qt::NoModifier, 0x507},
        {Qt::Key_Minus, Qt::NoModifier, 0x508},
        {Qt::Key_H, Qt::ControlModifier | Qt::AltModifier, 0x207 | 0x2000 | 0x4000},
        {Qt::Key_R, Qt::ShiftModifier | Qt::ControlModifier, 0x211 | 0x1000 | 0x2000},
        {Qt::Key_5, Qt::NoModifier, 0x105},
        {Qt::Key_F2, Qt::NoModifier, 0x301},
    };
    for (const Case& c : cases)
        SendKey(w, c.key, c.mods);
    // The count check first shows that every press reached KeyInput exactly once.
    ASSERT_EQ(win.keys.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(win.keys[i], cases[i].code) << i;

    EXPECT_EQ(KeyCode(uint16_t(0x202 | KEY_MOD1)).GetFunction(), KEYFUNC_COPY);
    EXPECT_EQ(KeyCode(KEY_DELETE).GetFunction(), KEYFUNC_DELETE);
    EXPECT_EQ(KeyCode(KEYFUNC_OPEN).GetFullCode(), KEY_MOD1 | (KEY_A + 14));
}

TEST(WindowTest, PreNotifyOfAParentSeesAndCanConsumeChildKeys)
{
    struct Parent : ProbeWindow {
        bool PreNotify(NotifyEvent& n) override
        {
            seen.push_back(n.GetType());
            // Returning true for the Escape key input consumes it before the child's KeyInput;
            // everything else is only recorded and passed on.
            return n.GetType() == EVENT_KEYINPUT &&
                   n.GetKeyEvent()->GetKeyCode().GetCode() == KEY_ESCAPE;
        }
        std::vector<NotifyEventType> seen;
    } parent;
    ProbeWindow child(&parent);
    SendKey(child.GetQWidget(), Qt::Key_Escape, Qt::NoModifier);
    SendKey(child.GetQWidget(), Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(child.keys, std::vector<uint16_t>{KEY_RETURN});
    // The parent sees both keys, including the one it let through.
    EXPECT_EQ(parent.seen.size(), 2u);
}

TEST(WindowTest, ContextMenuAndScroll)
{
    ProbeWindow win;
    win.SetPosSizePixel(Point(0, 0), Size(40, 40));
    win.Update();
    // A keyboard-triggered menu at local and global 3,4.
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(3, 4), QPoint(3, 4));
    QApplication::sendEvent(win.GetQWidget(), &e);
    ASSERT_EQ(win.commands.size(), 1u);
    EXPECT_EQ(win.commands[0].GetCommand(), COMMAND_CONTEXTMENU);
    // The Keyboard reason is expected to make the command a non-mouse one.
    EXPECT_FALSE(win.commands[0].IsMouseEvent());
    EXPECT_EQ(win.commands[0].GetMousePosPixel(), Point(3, 4));

    // Mark row 0 red, scroll the contents down by 5: the red row moves to y = 5
    // and the strip uncovered at the top is painted again.
    win.SetFillColor(COL_RED);
    // Fills row 0 only, since the rectangle is inclusive with top equal to bottom.
    win.DrawRect(Rectangle(0, 0, 39, 0));
    // Scrolls the contents down by 5 pixels.
    win.Scroll(0, 5);
    EXPECT_EQ(PixelAt(win, 10, 5), COL_RED);
    EXPECT_TRUE(win.HasPaintPending());
    win.Update();
    // The strip uncovered by the scroll is the full width, rows 0..4.
    EXPECT_EQ(win.LogicToPixel(win.painted.back()), Rectangle(0, 0, 39, 4));
    EXPECT_EQ(PixelAt(win, 10, 0), COL_BLUE);
}

TEST(WindowTest, ChildWindowOutlivingItsParentIsHarmless)
{
    auto parent = std::make_unique<Window>(nullptr);
    ProbeWindow child(parent.get());
    child.SetSizePixel(Size(10, 10));
    // Destroys the parent while the child still exists.
    parent.reset();
    // With the parent gone, the child is expected to have no widget and to take the calls below
    // without effect.
    EXPECT_EQ(child.GetQWidget(), nullptr);
    child.Invalidate();
    child.Update();
    child.Show();
    EXPECT_EQ(child.GetSizePixel(), Size(0, 0));
}
