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
        : m_pos(posPixel), m_id(id), m_mouse(fromMouse), m_wheel(wheelDelta)
    {
    }

    [[nodiscard]] Point GetMousePosPixel() const { return m_pos; }
    [[nodiscard]] CommandEventId GetCommand() const { return m_id; }
    [[nodiscard]] bool IsMouseEvent() const { return m_mouse; }
    [[nodiscard]] long GetWheelDelta() const
    {
        return m_wheel;
    } // in notches, + = away from the user

private:
    Point m_pos;
    CommandEventId m_id = COMMAND_CONTEXTMENU;
    bool m_mouse = false;
    long m_wheel = 0;
};

} // namespace qk
