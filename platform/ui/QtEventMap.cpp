// QtEventMap: key, button and cursor tables.
//
// Letters and digits are contiguous in both numberings, so they are mapped
// by offset; the remaining keys go through one table read in both directions.
#include "platform/ui/QtEventMap.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace qk {

namespace {
// One row pairs a Qt key number with the program's key code; several Qt keys may share one code.
struct KeyPair {
    int qt;
    uint16_t code;
};
// Both directions search front to back, so for a code listed twice the first row wins on the way
// back: KEY_RETURN gives Qt::Key_Return, not Key_Enter, and KEY_TAB gives Key_Tab, not
// Key_Backtab.
constexpr KeyPair KEYS[] = {
    {Qt::Key_Down, KEY_DOWN},       {Qt::Key_Up, KEY_UP},
    {Qt::Key_Left, KEY_LEFT},       {Qt::Key_Right, KEY_RIGHT},
    {Qt::Key_Home, KEY_HOME},       {Qt::Key_End, KEY_END},
    {Qt::Key_PageUp, KEY_PAGEUP},   {Qt::Key_PageDown, KEY_PAGEDOWN},
    {Qt::Key_Return, KEY_RETURN},   {Qt::Key_Enter, KEY_RETURN},
    {Qt::Key_Escape, KEY_ESCAPE},   {Qt::Key_Tab, KEY_TAB},
    {Qt::Key_Backtab, KEY_TAB},     {Qt::Key_Backspace, KEY_BACKSPACE},
    {Qt::Key_Space, KEY_SPACE},     {Qt::Key_Insert, KEY_INSERT},
    {Qt::Key_Delete, KEY_DELETE},   {Qt::Key_Plus, KEY_ADD},
    {Qt::Key_Minus, KEY_SUBTRACT},  {Qt::Key_Asterisk, KEY_MULTIPLY},
    {Qt::Key_Slash, KEY_DIVIDE},    {Qt::Key_Period, KEY_POINT},
    {Qt::Key_Comma, KEY_COMMA},     {Qt::Key_Less, KEY_LESS},
    {Qt::Key_Greater, KEY_GREATER}, {Qt::Key_Equal, KEY_EQUAL},
};

struct CursorPair {
    PointerStyle style;
    Qt::CursorShape shape;
};
// POINTER_MAGNIFY shares Qt::CrossCursor with POINTER_CROSS, and POINTER_DRAG shares
// Qt::DragCopyCursor with POINTER_COPYDATA, so those cannot be told apart once mapped.
constexpr CursorPair CURSORS[] = {
    {POINTER_ARROW, Qt::ArrowCursor},
    {POINTER_NULL, Qt::BlankCursor},
    {POINTER_WAIT, Qt::WaitCursor},
    {POINTER_TEXT, Qt::IBeamCursor},
    {POINTER_HELP, Qt::WhatsThisCursor},
    {POINTER_CROSS, Qt::CrossCursor},
    {POINTER_MOVE, Qt::SizeAllCursor},
    {POINTER_HSPLIT, Qt::SplitHCursor},
    {POINTER_VSPLIT, Qt::SplitVCursor},
    {POINTER_HAND, Qt::OpenHandCursor},
    {POINTER_REFHAND, Qt::PointingHandCursor},
    {POINTER_MAGNIFY, Qt::CrossCursor},
    {POINTER_MOVEDATA, Qt::DragMoveCursor},
    {POINTER_COPYDATA, Qt::DragCopyCursor},
    {POINTER_LINKDATA, Qt::DragLinkCursor},
    {POINTER_NOTALLOWED, Qt::ForbiddenCursor},
    {POINTER_DRAG, Qt::DragCopyCursor},
};
} // namespace

// Ranges are tried before the table: Qt::Key_C is Key_A plus 2 and gives KEY_A + 2. A key in no
// range and no row gives 0.
uint16_t QtEventMap::KeyCodeFromQt(int k)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return uint16_t(KEY_A + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return uint16_t(KEY_0 + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F26)
        return uint16_t(KEY_F1 + (k - Qt::Key_F1));
    for (const auto& p : KEYS)
        if (p.qt == k)
            return p.code;
    return 0;
}

int QtEventMap::QtKeyFromCode(uint16_t code)
{
    // Masking with KEY_CODE drops the bits outside it before the range checks; the ranges mirror
    // KeyCodeFromQt: 26 letters, 10 digits, 26 function keys.
    code &= KEY_CODE;
    if (code >= KEY_A && code <= KEY_Z)
        return Qt::Key_A + (code - KEY_A);
    if (code >= KEY_0 && code <= KEY_0 + 9)
        return Qt::Key_0 + (code - KEY_0);
    if (code >= KEY_F1 && code < KEY_F1 + 26)
        return Qt::Key_F1 + (code - KEY_F1);
    for (const auto& p : KEYS)
        if (p.code == code)
            return p.qt;
    // A code found nowhere comes back as Qt::Key_unknown.
    return Qt::Key_unknown;
}

uint16_t QtEventMap::ModifiersFromQt(Qt::KeyboardModifiers m)
{
    uint16_t r = 0;
    // Shift, Control and Alt map to KEY_SHIFT, KEY_MOD1 and KEY_MOD2; any other Qt modifier is
    // dropped, so a round trip through QtModifiers loses it.
    if (m & Qt::ShiftModifier)
        r |= KEY_SHIFT;
    if (m & Qt::ControlModifier)
        r |= KEY_MOD1;
    if (m & Qt::AltModifier)
        r |= KEY_MOD2;
    return r;
}

Qt::KeyboardModifiers QtEventMap::QtModifiers(uint16_t mod)
{
    Qt::KeyboardModifiers m;
    if (mod & KEY_SHIFT)
        m |= Qt::ShiftModifier;
    if (mod & KEY_MOD1)
        m |= Qt::ControlModifier;
    if (mod & KEY_MOD2)
        m |= Qt::AltModifier;
    return m;
}

KeyEvent QtEventMap::FromQt(const QKeyEvent& e)
{
    const QString text = e.text();
    char32_t ch = 0;
    if (!text.isEmpty()) {
        const auto ucs4 = text.toUcs4();
        // Only a printable first character is kept: control characters below 0x20 and DEL leave 0,
        // so Return or Backspace arrive as key codes alone. Further characters of the text are
        // ignored.
        if (!ucs4.isEmpty() && ucs4[0] >= 0x20 && ucs4[0] != 0x7F)
            ch = ucs4[0];
    }
    KeyCode code(KeyCodeFromQt(e.key()), ModifiersFromQt(e.modifiers()));
    // The third argument is 1 for an auto-repeated key and 0 otherwise.
    return KeyEvent(ch, code, e.isAutoRepeat() ? 1 : 0);
}

uint16_t QtEventMap::ButtonsFromQt(Qt::MouseButtons b)
{
    uint16_t r = 0;
    if (b & Qt::LeftButton)
        r |= MOUSE_LEFT;
    if (b & Qt::MiddleButton)
        r |= MOUSE_MIDDLE;
    if (b & Qt::RightButton)
        r |= MOUSE_RIGHT;
    return r;
}

MouseEvent QtEventMap::FromQt(const QMouseEvent& e, uint16_t clicks)
{
    // The event's position is fractional; toPoint rounds it to whole pixels.
    const QPoint p = e.position().toPoint();
    // For presses and releases the button that changed; for moves the held ones.
    const uint16_t buttons =
        e.type() == QEvent::MouseMove ? ButtonsFromQt(e.buttons()) : ButtonsFromQt(e.button());
    return MouseEvent(Point(p.x(), p.y()), clicks, buttons, ModifiersFromQt(e.modifiers()));
}

// A style with no row falls back to the arrow.
Qt::CursorShape QtEventMap::CursorFor(PointerStyle style)
{
    for (const auto& c : CURSORS)
        if (c.style == style)
            return c.shape;
    return Qt::ArrowCursor;
}

} // namespace qk
