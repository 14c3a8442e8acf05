// Color: a platform colour value 0x00RRGGBB, with an optional transparency flag.
#pragma once

#include <cstdint>

namespace qk {

class Color {
public:
    constexpr Color() = default;
    // The top byte is masked off, so Color(0xFF123456) equals Color(0x123456).
    constexpr explicit Color(uint32_t rgb) : m_rgb(rgb & 0xFFFFFFu) {}
    // Channels are packed into one value: Color(0x12, 0x34, 0x56) holds 0x123456.
    constexpr Color(uint8_t r, uint8_t g, uint8_t b)
        : m_rgb((uint32_t(r) << 16) | (uint32_t(g) << 8) | b)
    {
    }

    static constexpr Color Transparent()
    {
        // A transparent colour keeps rgb 0 but sets the flag, and the defaulted == compares both
        // fields, so it never equals COL_BLACK.
        Color c;
        c.m_transparent = true;
        return c;
    }

    // Shifting, then truncating to 8 bits, picks one byte: 0xC80A14 gives red 200, green 10, blue
    // 20.
    [[nodiscard]] constexpr uint8_t GetRed() const { return uint8_t(m_rgb >> 16); }
    [[nodiscard]] constexpr uint8_t GetGreen() const { return uint8_t(m_rgb >> 8); }
    [[nodiscard]] constexpr uint8_t GetBlue() const { return uint8_t(m_rgb); }
    [[nodiscard]] constexpr uint32_t GetRGB() const { return m_rgb; }
    [[nodiscard]] constexpr bool IsTransparent() const { return m_transparent; }
    constexpr bool operator==(const Color&) const = default;

private:
    uint32_t m_rgb = 0;         // 0x00RRGGBB
    bool m_transparent = false; // "no colour": fills and backgrounds are not drawn
};

// These constants use the uint32_t constructor and all have the transparency flag unset.
inline constexpr Color COL_BLACK{0x000000u};
inline constexpr Color COL_WHITE{0xFFFFFFu};
inline constexpr Color COL_RED{0xFF0000u};
inline constexpr Color COL_GREEN{0x00FF00u};
inline constexpr Color COL_BLUE{0x0000FFu};
inline constexpr Color COL_LIGHTGRAY{0xC0C0C0u};
inline constexpr Color COL_GRAY{0x808080u};
inline constexpr Color COL_MAGENTA{0xFF00FFu};
inline constexpr Color COL_YELLOW{0xFFFF00u};

} // namespace qk
