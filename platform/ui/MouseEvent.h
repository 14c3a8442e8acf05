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
        : m_pos(posPixel), m_clicks(clicks), m_buttons(buttons), m_modifiers(modifiers)
    {
    }

    [[nodiscard]] Point GetPosPixel() const { return m_pos; }
    [[nodiscard]] uint16_t GetClicks() const { return m_clicks; }
    [[nodiscard]] uint16_t GetButtons() const { return m_buttons; }
    [[nodiscard]] bool IsLeft() const { return m_buttons & MOUSE_LEFT; }
    [[nodiscard]] bool IsMiddle() const { return m_buttons & MOUSE_MIDDLE; }
    [[nodiscard]] bool IsRight() const { return m_buttons & MOUSE_RIGHT; }
    [[nodiscard]] uint16_t GetModifier() const { return m_modifiers; }
    [[nodiscard]] bool IsShift() const { return m_modifiers & KEY_SHIFT; }
    [[nodiscard]] bool IsMod1() const { return m_modifiers & KEY_MOD1; }
    [[nodiscard]] bool IsMod2() const { return m_modifiers & KEY_MOD2; }

private:
    Point m_pos;
    uint16_t m_clicks = 0;
    uint16_t m_buttons = 0;
    uint16_t m_modifiers = 0;
};

} // namespace qk
