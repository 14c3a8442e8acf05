// FontDialog: lets the user choose a font (family, size, weight, italic)
// through the interaction sink. Sizes are in points.
#pragma once

#include "platform/ui/Font.h"

#include <cstdint>

namespace qk {

class Window;

// Style bits of the dialog.
inline constexpr uint16_t FONTDLG_SCALABLE_ONLY = 0x0008; // only scalable fonts are offered
inline constexpr uint16_t FONTDLG_MONOSPACED_ONLY = 0x0010;

class FontDialog {
public:
    FontDialog(Window* parent, uint16_t style = 0) : m_parent(parent), m_style(style) {}
    // The font shown first; its height is in points.
    void SetFont(const Font& font) { m_font = font; }
    // After Execute answered 1: the chosen font, height in points.
    [[nodiscard]] const Font& GetFont() const { return m_font; }
    // 1 when the user chose a font, 0 when cancelled.
    short Execute();
    [[nodiscard]] Window* GetParent() const { return m_parent; }
    [[nodiscard]] uint16_t GetStyle() const { return m_style; }

private:
    Window* m_parent; // borrowed, nullable
    uint16_t m_style;
    Font m_font;
};

} // namespace qk
