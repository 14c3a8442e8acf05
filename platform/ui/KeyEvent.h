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
        : char_(ch), code_(code), repeat_(repeat)
    {
    }

    [[nodiscard]] char32_t GetCharCode() const { return char_; }
    [[nodiscard]] const KeyCode& GetKeyCode() const { return code_; }
    [[nodiscard]] uint16_t GetRepeat() const { return repeat_; }

private:
    char32_t char_ = 0;
    KeyCode code_;
    uint16_t repeat_ = 0;
};

} // namespace qk
