// Font: family substitution and the conversion to QFont.
//
// The suite's documents name fonts of another platform; each is mapped onto
// one of the DejaVu families that every installation of ours has, so text
// metrics are the same on every machine.
#include "platform/ui/Font.h"

#include <QFont>

#include <algorithm>

namespace qk {

namespace {
struct Substitute {
    const char* name;
    const char* family;
};
// Names compared without regard to case; the first match wins.
constexpr Substitute SUBSTITUTES[] = {
    {"courier new", "DejaVu Sans Mono"},
    {"courier", "DejaVu Sans Mono"},
    {"times new roman", "DejaVu Serif"},
    {"times", "DejaVu Serif"},
    {"arial", "DejaVu Sans"},
    {"helvetica", "DejaVu Sans"},
    {"kwirlsym", "DejaVu Sans"},
};
} // namespace

String Font::SubstituteFamily(const String& name)
{
    if (name.empty())
        return String("DejaVu Sans");
    for (const auto& s : SUBSTITUTES)
        if (name.EqualsIgnoreCase(s.name))
            return String(s.family);
    return name;
}

bool Font::IsSymbolFont(const String& name)
{
    return name.EqualsIgnoreCase("kwirlsym");
}

String Font::MapSymbolText(const String& text)
{
    // Bullets of list levels 1, 2 and 3+.
    String out;
    for (char c : text) {
        switch (c) {
        case 0x2B: out += "\xE2\x80\xA2"; break; // U+2022 bullet
        case 0x22: out += "\xE2\x97\xA6"; break; // U+25E6 white bullet
        case 0x2D: out += "\xE2\x96\xAA"; break; // U+25AA small black square
        default: out += c; break;
        }
    }
    return out;
}

QFont Font::ToQFont(long pixelHeight) const
{
    QFont f(QString::fromStdString(SubstituteFamily(m_name)));
    f.setPixelSize(int(std::clamp(pixelHeight, 1L, 100000L)));
    static constexpr int WEIGHTS[] = {400, 100, 200, 300, 350, 400, 500, 600, 700, 800, 900};
    f.setWeight(QFont::Weight(WEIGHTS[std::clamp(int(m_weight), 0, 10)]));
    f.setItalic(m_italic != ITALIC_NONE);
    f.setUnderline(m_underline != UNDERLINE_NONE);
    f.setStrikeOut(m_strikeout != STRIKEOUT_NONE);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace qk
