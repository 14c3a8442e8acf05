// NotifyEvent: what a window sees in PreNotify before the target handles it.
#pragma once

#include "platform/ui/KeyEvent.h"
#include "platform/ui/MouseEvent.h"

namespace qk {

class Window;

enum NotifyEventType : int {
    EVENT_MOUSEBUTTONDOWN = 1,
    EVENT_MOUSEBUTTONUP = 2,
    EVENT_MOUSEMOVE = 3,
    EVENT_KEYINPUT = 4,
    EVENT_KEYUP = 5,
    EVENT_GETFOCUS = 6,
    EVENT_LOSEFOCUS = 7,
    EVENT_COMMAND = 8,
};

class NotifyEvent {
public:
    NotifyEvent(NotifyEventType type, Window* target, const KeyEvent* key = nullptr,
                const MouseEvent* mouse = nullptr)
        : m_type(type), m_target(target), m_key(key), m_mouse(mouse)
    {
    }

    [[nodiscard]] NotifyEventType GetType() const { return m_type; }
    [[nodiscard]] Window* GetWindow() const { return m_target; }
    [[nodiscard]] const KeyEvent* GetKeyEvent() const { return m_key; }       // key events only
    [[nodiscard]] const MouseEvent* GetMouseEvent() const { return m_mouse; } // mouse events only

private:
    NotifyEventType m_type;
    Window* m_target; // borrowed: the window the event is for
    const KeyEvent* m_key;
    const MouseEvent* m_mouse;
};

} // namespace qk
