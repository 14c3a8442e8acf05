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
    Font(const String& name, Size size) : name_(name), size_(size) {}

    [[nodiscard]] const String& GetName() const { return name_; }
    void SetName(const String& n) { name_ = n; }
    [[nodiscard]] Size GetSize() const { return size_; }
    void SetSize(Size s) { size_ = s; }
    [[nodiscard]] FontWeight GetWeight() const { return weight_; }
    void SetWeight(FontWeight w) { weight_ = w; }
    [[nodiscard]] FontItalic GetItalic() const { return italic_; }
    void SetItalic(FontItalic i) { italic_ = i; }
    [[nodiscard]] FontUnderline GetUnderline() const { return underline_; }
    void SetUnderline(FontUnderline u) { underline_ = u; }
    [[nodiscard]] FontStrikeout GetStrikeout() const { return strikeout_; }
    void SetStrikeout(FontStrikeout s) { strikeout_ = s; }
    [[nodiscard]] Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // The fill colour is painted behind the text cell unless the font is
    // transparent (the default).
    [[nodiscard]] Color GetFillColor() const { return fill_; }
    void SetFillColor(Color c) { fill_ = c; }
    [[nodiscard]] bool IsTransparent() const { return transparent_; }
    void SetTransparent(bool t) { transparent_ = t; }
    [[nodiscard]] FontAlign GetAlign() const { return align_; }
    void SetAlign(FontAlign a) { align_ = a; }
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
    String name_;
    Size size_;
    FontWeight weight_ = WEIGHT_NORMAL;
    FontItalic italic_ = ITALIC_NONE;
    FontUnderline underline_ = UNDERLINE_NONE;
    FontStrikeout strikeout_ = STRIKEOUT_NONE;
    Color color_ = COL_BLACK;
    Color fill_ = COL_WHITE;
    bool transparent_ = true;
    FontAlign align_ = ALIGN_BASELINE;
};

} // namespace qk
