// A pixel value read from a bitmap: a colour, or a palette index for a
// bitmap with a palette.
#pragma once

#include <cstdint>

namespace zim {

class BitmapColor {
public:
    constexpr BitmapColor() = default;
    constexpr BitmapColor(uint8_t red, uint8_t green, uint8_t blue)
        : mnBlue(blue), mnGreen(green), mnRed(red)
    {
    }
    constexpr explicit BitmapColor(uint8_t index) : mnIndex(index), mbIndex(true) {}

    [[nodiscard]] constexpr uint8_t GetBlue() const { return mnBlue; }
    [[nodiscard]] constexpr uint8_t GetGreen() const { return mnGreen; }
    [[nodiscard]] constexpr uint8_t GetRed() const { return mnRed; }
    [[nodiscard]] constexpr uint8_t GetIndex() const { return mnIndex; }
    [[nodiscard]] constexpr bool IsIndex() const { return mbIndex; }

    constexpr bool operator==(const BitmapColor&) const = default;

private:
    uint8_t mnBlue = 0;
    uint8_t mnGreen = 0;
    uint8_t mnRed = 0;
    uint8_t mnIndex = 0;
    bool mbIndex = false;
};

} // namespace zim
