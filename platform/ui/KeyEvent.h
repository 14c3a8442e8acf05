// KeyEvent: a key press (or release) with its character and key code.
#pragma once

#include "platform/ui/KeyCode.h"

#include <cstdint>

namespace qk {

class KeyEvent {
public:
    KeyEvent() = default;
    // ch: the Unicode character the key types (0 for none).
    KeyEvent(char32_t ch, KeyCode code, uint16_t repeat = 0)
        : m_char(ch), m_code(code), m_repeat(repeat)
    {
    }

    [[nodiscard]] char32_t GetCharCode() const { return m_char; }
    [[nodiscard]] const KeyCode& GetKeyCode() const { return m_code; }
    [[nodiscard]] uint16_t GetRepeat() const { return m_repeat; }

private:
    char32_t m_char = 0;
    KeyCode m_code;
    uint16_t m_repeat = 0;
};

} // namespace qk
