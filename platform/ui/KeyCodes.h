// The platform's key codes and modifier bits, as key events and
// accelerators carry them: code | modifiers in 16 bits.
#pragma once

#include <cstdint>

namespace qk {

inline constexpr uint16_t KEY_CODE = 0x0FFF;    // mask of the key itself
inline constexpr uint16_t KEY_MODTYPE = 0xF000; // mask of the modifiers
inline constexpr uint16_t KEY_SHIFT = 0x1000;
inline constexpr uint16_t KEY_MOD1 = 0x2000; // Ctrl
inline constexpr uint16_t KEY_MOD2 = 0x4000; // Alt

// Groups: digits 0x100, letters 0x200, function keys 0x300, cursor block
// 0x400, the rest 0x500.
inline constexpr uint16_t KEY_0 = 0x100; // KEY_0 + n for digit n
inline constexpr uint16_t KEY_A = 0x200; // KEY_A + n for the n-th letter
inline constexpr uint16_t KEY_H = 0x207;
inline constexpr uint16_t KEY_R = 0x211;
inline constexpr uint16_t KEY_Z = 0x219;
inline constexpr uint16_t KEY_F1 = 0x300; // KEY_F1 + n - 1 for Fn (n <= 26)
inline constexpr uint16_t KEY_DOWN = 0x400;
inline constexpr uint16_t KEY_UP = 0x401;
inline constexpr uint16_t KEY_LEFT = 0x402;
inline constexpr uint16_t KEY_RIGHT = 0x403;
inline constexpr uint16_t KEY_HOME = 0x404;
inline constexpr uint16_t KEY_END = 0x405;
inline constexpr uint16_t KEY_PAGEUP = 0x406;
inline constexpr uint16_t KEY_PAGEDOWN = 0x407;
inline constexpr uint16_t KEY_RETURN = 0x500;
inline constexpr uint16_t KEY_ESCAPE = 0x501;
inline constexpr uint16_t KEY_TAB = 0x502;
inline constexpr uint16_t KEY_BACKSPACE = 0x503;
inline constexpr uint16_t KEY_SPACE = 0x504;
inline constexpr uint16_t KEY_INSERT = 0x505;
inline constexpr uint16_t KEY_DELETE = 0x506;
inline constexpr uint16_t KEY_ADD = 0x507;
inline constexpr uint16_t KEY_SUBTRACT = 0x508;
inline constexpr uint16_t KEY_MULTIPLY = 0x509;
inline constexpr uint16_t KEY_DIVIDE = 0x50A;
inline constexpr uint16_t KEY_POINT = 0x50B;
inline constexpr uint16_t KEY_COMMA = 0x50C;
inline constexpr uint16_t KEY_LESS = 0x50D;
inline constexpr uint16_t KEY_GREATER = 0x50E;
inline constexpr uint16_t KEY_EQUAL = 0x50F;

// Standard key functions (what a key combination means on this platform).
enum KeyFuncType : uint16_t {
    KEYFUNC_DONTKNOW = 0,
    KEYFUNC_NEW = 1,
    KEYFUNC_OPEN = 2,
    KEYFUNC_SAVE = 3,
    KEYFUNC_SAVEAS = 4,
    KEYFUNC_PRINT = 5,
    KEYFUNC_CLOSE = 6,
    KEYFUNC_QUIT = 7,
    KEYFUNC_CUT = 8,
    KEYFUNC_COPY = 9,
    KEYFUNC_PASTE = 10,
    KEYFUNC_UNDO = 11,
    KEYFUNC_REDO = 12,
    KEYFUNC_DELETE = 13,
    KEYFUNC_REPEAT = 14,
    KEYFUNC_FIND = 15,
    KEYFUNC_FINDBACKWARD = 16,
    KEYFUNC_PROPERTIES = 17,
    KEYFUNC_FRONT = 18,
};

} // namespace qk
