// KeyCode: the table of standard key functions.
//
// Each function has one primary combination (first in the table) and may
// have alternatives (Ctrl+Insert for copy, Shift+Delete for cut ...).
#include "platform/ui/KeyCode.h"

namespace qk {

namespace {
struct FuncKey {
    KeyFuncType func;
    uint16_t code;
};
constexpr FuncKey FUNC_KEYS[] = {
    {KEYFUNC_NEW, KEY_MOD1 | (KEY_A + 13)},  // Ctrl+N
    {KEYFUNC_OPEN, KEY_MOD1 | (KEY_A + 14)}, // Ctrl+O
    {KEYFUNC_SAVE, KEY_MOD1 | (KEY_A + 18)}, // Ctrl+S
    {KEYFUNC_SAVEAS, KEY_MOD1 | KEY_SHIFT | (KEY_A + 18)},
    {KEYFUNC_PRINT, KEY_MOD1 | (KEY_A + 15)}, // Ctrl+P
    {KEYFUNC_CLOSE, KEY_MOD1 | (KEY_A + 22)}, // Ctrl+W
    {KEYFUNC_CLOSE, KEY_MOD1 | (KEY_F1 + 3)}, // Ctrl+F4
    {KEYFUNC_QUIT, KEY_MOD1 | (KEY_A + 16)},  // Ctrl+Q
    {KEYFUNC_CUT, KEY_MOD1 | (KEY_A + 23)},   // Ctrl+X
    {KEYFUNC_CUT, KEY_SHIFT | KEY_DELETE},
    {KEYFUNC_COPY, KEY_MOD1 | (KEY_A + 2)}, // Ctrl+C
    {KEYFUNC_COPY, KEY_MOD1 | KEY_INSERT},
    {KEYFUNC_PASTE, KEY_MOD1 | (KEY_A + 21)}, // Ctrl+V
    {KEYFUNC_PASTE, KEY_SHIFT | KEY_INSERT},
    {KEYFUNC_UNDO, KEY_MOD1 | (KEY_A + 25)}, // Ctrl+Z
    {KEYFUNC_REDO, KEY_MOD1 | (KEY_A + 24)}, // Ctrl+Y
    {KEYFUNC_DELETE, KEY_DELETE},
    {KEYFUNC_REPEAT, KEY_MOD1 | KEY_SHIFT | (KEY_A + 24)},
    {KEYFUNC_FIND, KEY_MOD1 | (KEY_A + 5)}, // Ctrl+F
    {KEYFUNC_FINDBACKWARD, KEY_MOD1 | KEY_SHIFT | (KEY_A + 5)},
    {KEYFUNC_PROPERTIES, KEY_MOD2 | KEY_RETURN},
};
} // namespace

KeyCode::KeyCode(KeyFuncType func)
{
    for (const auto& f : FUNC_KEYS)
        if (f.func == func) {
            m_code = f.code;
            return;
        }
}

KeyFuncType KeyCode::GetFunction() const
{
    for (const auto& f : FUNC_KEYS)
        if (f.code == m_code)
            return f.func;
    return KEYFUNC_DONTKNOW;
}

} // namespace qk
