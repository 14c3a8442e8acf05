// PointerStyle: the mouse pointer shapes, numbered as the components use them.
#pragma once

namespace qk {

enum PointerStyle : int {
    POINTER_ARROW = 0,
    POINTER_NULL = 1, // no pointer
    POINTER_WAIT = 2,
    POINTER_TEXT = 3,
    POINTER_HELP = 4,
    POINTER_CROSS = 5,
    POINTER_MOVE = 6,
    POINTER_HSPLIT = 23,
    POINTER_VSPLIT = 24,
    POINTER_HAND = 27,
    POINTER_REFHAND = 28, // over a link
    POINTER_MAGNIFY = 30,
    POINTER_MOVEDATA = 40, // dragging: move, copy, link
    POINTER_COPYDATA = 41,
    POINTER_LINKDATA = 42,
    POINTER_NOTALLOWED = 45,
    POINTER_DRAG = 46, // a drag leaving the window
};

} // namespace qk
