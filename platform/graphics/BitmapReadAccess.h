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
    // 24 or 32 for true colour, else 1, 4 or 8 (one index byte a pixel).
    [[nodiscard]] uint16_t GetBitCount() const { return m_bitmap.GetBitCount(); }
    // The bytes of scanline y in the bitmap's layout (Bitmap.h), for readers
    // that walk whole rows; null for a row out of range.
    [[nodiscard]] const uint8_t* GetScanline(uint32_t y) const { return m_bitmap.GetScanline(y); }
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
