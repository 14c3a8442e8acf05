// Read access to the pixels of a Bitmap; borrows the bitmap, which must
// outlive it.
#pragma once

#include "Bitmap.h"
#include "BitmapColor.h"

#include <cstdint>

namespace zim {

class BitmapReadAccess {
public:
    explicit BitmapReadAccess(const Bitmap& bitmap) : mrBitmap(bitmap) {}

    [[nodiscard]] uint32_t Width() const { return mrBitmap.GetWidth(); }
    [[nodiscard]] uint32_t Height() const { return mrBitmap.GetHeight(); }
    [[nodiscard]] bool HasPalette() const { return mrBitmap.HasPalette(); }
    [[nodiscard]] uint16_t GetPaletteEntryCount() const
    {
        return uint16_t(mrBitmap.GetPalette().size());
    }
    [[nodiscard]] BitmapColor GetPaletteColor(uint16_t index) const;
    // Pixel at column x of scanline y (0 = top).
    [[nodiscard]] BitmapColor GetPixel(uint32_t y, uint32_t x) const
    {
        return mrBitmap.GetPixel(y, x);
    }
    // The index of the palette entry nearest to colour by the sum of squared
    // channel differences; the lowest index wins ties. 0 without a palette.
    [[nodiscard]] uint16_t GetBestPaletteIndex(const BitmapColor& colour) const;

private:
    const Bitmap& mrBitmap;
};

} // namespace zim
