// BitmapReadAccess: palette lookups and the nearest-palette-entry search.
#include "platform/graphics/BitmapReadAccess.h"

namespace qk::graphics {

BitmapColor BitmapReadAccess::GetPaletteColor(uint16_t index) const
{
    const auto& pal = m_bitmap.GetPalette();
    // An index past the palette yields the default BitmapColor, channels 0 and not an index; a
    // bitmap without a palette has an empty one, so every index lands here.
    return index < pal.size() ? pal[index] : BitmapColor();
}

uint16_t BitmapReadAccess::GetBestPaletteIndex(const BitmapColor& colour) const
{
    const auto& pal = m_bitmap.GetPalette();
    uint16_t best = 0;
    int64_t bestDist = INT64_MAX;
    for (size_t i = 0; i < pal.size(); ++i) {
        const int db = int(pal[i].GetBlue()) - colour.GetBlue();
        const int dg = int(pal[i].GetGreen()) - colour.GetGreen();
        const int dr = int(pal[i].GetRed()) - colour.GetRed();
        // Example: palette black and white, colour (200, 10, 20): black gives 40000+100+400 =
        // 40500 and white gives 3025+60025+55225 = 118275, so index 0 wins; the strict < keeps the
        // earlier entry on ties.
        const int64_t dist = int64_t(db) * db + int64_t(dg) * dg + int64_t(dr) * dr;
        if (dist < bestDist) {
            bestDist = dist;
            best = uint16_t(i);
        }
    }
    return best;
}

} // namespace qk::graphics
