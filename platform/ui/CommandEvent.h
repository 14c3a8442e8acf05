// CommandEvent: a command addressed to a window (the context menu request).
#pragma once

#include "platform/graphics/Point.h"

namespace qk {

enum CommandEventId : int { COMMAND_CONTEXTMENU = 1, COMMAND_STARTDRAG = 2, COMMAND_WHEEL = 3 };

class CommandEvent {
public:
    CommandEvent() = default;
    // fromMouse: the request came from a mouse button (pos then is the
    // pointer's position in window pixels); else from the keyboard.
    CommandEvent(Point posPixel, CommandEventId id, bool fromMouse, long wheelDelta = 0)
        : pos_(posPixel), id_(id), mouse_(fromMouse), wheel_(wheelDelta)
    {
    }

    [[nodiscard]] Point GetMousePosPixel() const { return pos_; }
    [[nodiscard]] CommandEventId GetCommand() const { return id_; }
    [[nodiscard]] bool IsMouseEvent() const { return mouse_; }
    [[nodiscard]] long GetWheelDelta() const
    {
        return wheel_;
    } // in notches, + = away from the user

private:
    Point pos_;
    CommandEventId id_ = COMMAND_CONTEXTMENU;
    bool mouse_ = false;
    long wheel_ = 0;
};

} // namespace qk
