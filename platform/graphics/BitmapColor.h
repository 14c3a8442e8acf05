// BitmapColor: a pixel value read from or written to a bitmap: a colour, or
// a palette index for a bitmap with a palette.
#pragma once

#include <cstdint>

namespace qk::graphics {

class BitmapColor {
public:
    constexpr BitmapColor() = default;
    constexpr BitmapColor(uint8_t red, uint8_t green, uint8_t blue)
        : m_blue(blue), m_green(green), m_red(red)
    {
    }
    constexpr explicit BitmapColor(uint8_t index) : m_index(index), m_isIndex(true) {}

    [[nodiscard]] constexpr uint8_t GetBlue() const { return m_blue; }
    [[nodiscard]] constexpr uint8_t GetGreen() const { return m_green; }
    [[nodiscard]] constexpr uint8_t GetRed() const { return m_red; }
    [[nodiscard]] constexpr uint8_t GetIndex() const { return m_index; }
    [[nodiscard]] constexpr bool IsIndex() const { return m_isIndex; }

    constexpr bool operator==(const BitmapColor&) const = default;

private:
    uint8_t m_blue = 0;
    uint8_t m_green = 0;
    uint8_t m_red = 0;
    uint8_t m_index = 0;
    bool m_isIndex = false;
};

} // namespace qk::graphics
