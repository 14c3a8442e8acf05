// MouseEvent: a mouse button or move, in the window's pixels.
#pragma once

#include "platform/graphics/Point.h"
#include "platform/ui/KeyCodes.h"

#include <cstdint>

namespace qk {

inline constexpr uint16_t MOUSE_LEFT = 0x0001;
inline constexpr uint16_t MOUSE_MIDDLE = 0x0002;
inline constexpr uint16_t MOUSE_RIGHT = 0x0004;

class MouseEvent {
public:
    MouseEvent() = default;
    // buttons: MOUSE_* bits held (for a button event: the button pressed or
    // released); modifiers: KEY_SHIFT / KEY_MOD1 / KEY_MOD2.
    MouseEvent(Point posPixel, uint16_t clicks, uint16_t buttons, uint16_t modifiers)
        : pos_(posPixel), clicks_(clicks), buttons_(buttons), modifiers_(modifiers)
    {
    }

    [[nodiscard]] Point GetPosPixel() const { return pos_; }
    [[nodiscard]] uint16_t GetClicks() const { return clicks_; }
    [[nodiscard]] uint16_t GetButtons() const { return buttons_; }
    [[nodiscard]] bool IsLeft() const { return buttons_ & MOUSE_LEFT; }
    [[nodiscard]] bool IsMiddle() const { return buttons_ & MOUSE_MIDDLE; }
    [[nodiscard]] bool IsRight() const { return buttons_ & MOUSE_RIGHT; }
    [[nodiscard]] uint16_t GetModifier() const { return modifiers_; }
    [[nodiscard]] bool IsShift() const { return modifiers_ & KEY_SHIFT; }
    [[nodiscard]] bool IsMod1() const { return modifiers_ & KEY_MOD1; }
    [[nodiscard]] bool IsMod2() const { return modifiers_ & KEY_MOD2; }

private:
    Point pos_;
    uint16_t clicks_ = 0;
    uint16_t buttons_ = 0;
    uint16_t modifiers_ = 0;
};

} // namespace qk
