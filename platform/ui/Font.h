// Font: the text attributes a device draws with; the height is in the
// device's logical units and is turned into pixels by the device.
#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Size.h"
#include "platform/tools/String.h"

class QFont;

namespace qk {

enum FontWeight : int {
    WEIGHT_DONTKNOW = 0,
    WEIGHT_THIN = 1,
    WEIGHT_ULTRALIGHT = 2,
    WEIGHT_LIGHT = 3,
    WEIGHT_SEMILIGHT = 4,
    WEIGHT_NORMAL = 5,
    WEIGHT_MEDIUM = 6,
    WEIGHT_SEMIBOLD = 7,
    WEIGHT_BOLD = 8,
    WEIGHT_ULTRABOLD = 9,
    WEIGHT_BLACK = 10,
};
enum FontItalic : int { ITALIC_NONE = 0, ITALIC_NORMAL = 1 };
enum FontUnderline : int { UNDERLINE_NONE = 0, UNDERLINE_SINGLE = 1, UNDERLINE_DOUBLE = 2 };
enum FontStrikeout : int { STRIKEOUT_NONE = 0, STRIKEOUT_SINGLE = 1, STRIKEOUT_DOUBLE = 2 };
// Which line of the text the y coordinate of DrawText names.
enum FontAlign : int { ALIGN_TOP = 0, ALIGN_BASELINE = 1, ALIGN_BOTTOM = 2 };

class Font {
public:
    Font() = default;
    // size: width (0 = natural) and height in logical units.
    Font(const String& name, Size size) : m_name(name), m_size(size) {}

    [[nodiscard]] const String& GetName() const { return m_name; }
    void SetName(const String& n) { m_name = n; }
    [[nodiscard]] Size GetSize() const { return m_size; }
    void SetSize(Size s) { m_size = s; }
    [[nodiscard]] FontWeight GetWeight() const { return m_weight; }
    void SetWeight(FontWeight w) { m_weight = w; }
    [[nodiscard]] FontItalic GetItalic() const { return m_italic; }
    void SetItalic(FontItalic i) { m_italic = i; }
    [[nodiscard]] FontUnderline GetUnderline() const { return m_underline; }
    void SetUnderline(FontUnderline u) { m_underline = u; }
    [[nodiscard]] FontStrikeout GetStrikeout() const { return m_strikeout; }
    void SetStrikeout(FontStrikeout s) { m_strikeout = s; }
    [[nodiscard]] Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    // The fill colour is painted behind the text cell unless the font is
    // transparent (the default).
    [[nodiscard]] Color GetFillColor() const { return m_fill; }
    void SetFillColor(Color c) { m_fill = c; }
    [[nodiscard]] bool IsTransparent() const { return m_transparent; }
    void SetTransparent(bool t) { m_transparent = t; }
    [[nodiscard]] FontAlign GetAlign() const { return m_align; }
    void SetAlign(FontAlign a) { m_align = a; }
    bool operator==(const Font&) const = default;

    // The installed family that stands in for `name` (standard and symbol
    // fonts map to DejaVu).
    [[nodiscard]] static String SubstituteFamily(const String& name);
    // Text in the bullet symbol font is drawn through Unicode equivalents.
    [[nodiscard]] static bool IsSymbolFont(const String& name);
    [[nodiscard]] static String MapSymbolText(const String& text);
    // The Qt font for a given pixel height (clamped to at least 1 pixel).
    // A font width other than 0 is kept for callers but not used in drawing.
    [[nodiscard]] QFont ToQFont(long pixelHeight) const;

private:
    String m_name;
    Size m_size;
    FontWeight m_weight = WEIGHT_NORMAL;
    FontItalic m_italic = ITALIC_NONE;
    FontUnderline m_underline = UNDERLINE_NONE;
    FontStrikeout m_strikeout = STRIKEOUT_NONE;
    Color m_color = COL_BLACK;
    Color m_fill = COL_WHITE;
    bool m_transparent = true;
    FontAlign m_align = ALIGN_BASELINE;
};

} // namespace qk
