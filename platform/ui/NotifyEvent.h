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
        : type_(type), target_(target), key_(key), mouse_(mouse)
    {
    }

    [[nodiscard]] NotifyEventType GetType() const { return type_; }
    [[nodiscard]] Window* GetWindow() const { return target_; }
    [[nodiscard]] const KeyEvent* GetKeyEvent() const { return key_; }       // key events only
    [[nodiscard]] const MouseEvent* GetMouseEvent() const { return mouse_; } // mouse events only

private:
    NotifyEventType type_;
    Window* target_; // borrowed: the window the event is for
    const KeyEvent* key_;
    const MouseEvent* mouse_;
};

} // namespace qk
