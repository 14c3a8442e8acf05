// BitmapReadAccess: read access to the pixels of a Bitmap; borrows the
// bitmap, which must outlive it.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BitmapColor.h"

#include <cstdint>

namespace qk::graphics {

class BitmapReadAccess {
public:
    explicit BitmapReadAccess(const Bitmap& bitmap) : m_bitmap(bitmap) {}

    [[nodiscard]] uint32_t Width() const { return m_bitmap.GetWidth(); }
    [[nodiscard]] uint32_t Height() const { return m_bitmap.GetHeight(); }
    [[nodiscard]] bool HasPalette() const { return m_bitmap.HasPalette(); }
    [[nodiscard]] uint16_t GetPaletteEntryCount() const
    {
        return uint16_t(m_bitmap.GetPalette().size());
    }
    // The colour of a palette entry; black for an index past the palette.
    [[nodiscard]] BitmapColor GetPaletteColor(uint16_t index) const;
    // Pixel at column x of scanline y (0 = top).
    [[nodiscard]] BitmapColor GetPixel(uint32_t y, uint32_t x) const
    {
        return m_bitmap.GetPixel(y, x);
    }
    // The index of the palette entry nearest to colour by the sum of squared
    // channel differences; the lowest index wins ties. 0 without a palette.
    [[nodiscard]] uint16_t GetBestPaletteIndex(const BitmapColor& colour) const;

private:
    const Bitmap& m_bitmap;
};

} // namespace qk::graphics
