// WinBits: style bits of windows and controls. Only the bits this layer acts
// on are named; the rest are kept and can be asked for with GetStyle().
#pragma once

#include <cstdint>

namespace qk {

using WinBits = uint64_t;

inline constexpr WinBits WB_BORDER = 0x00000001;
inline constexpr WinBits WB_HIDE = 0x00000002; // not shown on creation (the default)
inline constexpr WinBits WB_CLOSEABLE = 0x00000004;
inline constexpr WinBits WB_MOVEABLE = 0x00000008;
inline constexpr WinBits WB_SIZEABLE = 0x00000010;
inline constexpr WinBits WB_TABSTOP = 0x00000020;
inline constexpr WinBits WB_HORZ = 0x00000040; // scroll bar, splitter, line orientation
inline constexpr WinBits WB_VERT = 0x00000080;
inline constexpr WinBits WB_DEFBUTTON = 0x00000100; // push button: the dialog's default
inline constexpr WinBits WB_READONLY = 0x00000200;
inline constexpr WinBits WB_DROPDOWN = 0x00000400;
inline constexpr WinBits WB_SORT = 0x00000800;
inline constexpr WinBits WB_PASSWORD = 0x00001000; // edit shows bullets
inline constexpr WinBits WB_MULTISELECT = 0x00002000;
inline constexpr WinBits WB_AUTOHSCROLL = 0x00004000;
inline constexpr WinBits WB_VSCROLL = 0x00008000;

} // namespace qk
