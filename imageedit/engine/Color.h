// A colour packed as 0x00RRGGBB: low byte blue, next green, next red.
#pragma once

#include <cstdint>

namespace zim {

class Color {
public:
    constexpr Color() = default;
    constexpr explicit Color(uint32_t packed) : mnValue(packed) {}
    constexpr Color(uint8_t red, uint8_t green, uint8_t blue)
        : mnValue(uint32_t(red) << 16 | uint32_t(green) << 8 | blue)
    {
    }

    [[nodiscard]] constexpr uint8_t GetBlue() const { return uint8_t(mnValue); }
    [[nodiscard]] constexpr uint8_t GetGreen() const { return uint8_t(mnValue >> 8); }
    [[nodiscard]] constexpr uint8_t GetRed() const { return uint8_t(mnValue >> 16); }
    [[nodiscard]] constexpr uint32_t GetValue() const { return mnValue; }

private:
    uint32_t mnValue = 0;
};

} // namespace zim
