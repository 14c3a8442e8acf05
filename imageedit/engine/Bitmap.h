// A platform bitmap as the engine exchanges it: true colour (24 bits) or
// palette-indexed (1, 4 or 8 bits), scanline 0 at the top.
#pragma once

#include "BitmapColor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zim {

class BitmapReadAccess;

class Bitmap {
public:
    // The empty bitmap: no pixels, cannot be read.
    Bitmap() = default;
    // A true-colour bitmap, all black; empty when a side is 0.
    static Bitmap CreateTrueColor(uint32_t width, uint32_t height);
    // A palette bitmap of 1, 4 or 8 bits with the given palette (at most
    // 2^bitCount entries), all pixels index 0; empty on bad arguments.
    static Bitmap CreatePalette(uint32_t width, uint32_t height, uint16_t bitCount,
                                std::vector<BitmapColor> palette);

    [[nodiscard]] bool IsEmpty() const { return mnWidth == 0 || mnHeight == 0; }
    [[nodiscard]] uint32_t GetWidth() const { return mnWidth; }
    [[nodiscard]] uint32_t GetHeight() const { return mnHeight; }
    // 24 for true colour, else 1, 4 or 8.
    [[nodiscard]] uint16_t GetBitCount() const { return mnBitCount; }
    [[nodiscard]] bool HasPalette() const { return mnBitCount != 24; }
    [[nodiscard]] const std::vector<BitmapColor>& GetPalette() const { return maPalette; }

    // Pixel at column x of scanline y (0 = top): a colour, or an index for a
    // palette bitmap. Coordinates outside the bitmap read black / index 0.
    [[nodiscard]] BitmapColor GetPixel(uint32_t y, uint32_t x) const;
    // Sets a pixel: a colour for true colour; an index (checked against the
    // palette) for a palette bitmap. False when out of range or of the wrong kind.
    bool SetPixel(uint32_t y, uint32_t x, const BitmapColor& value);

    // Bytes of scanline y of a true-colour bitmap (width x 3: blue, green,
    // red); null for a palette bitmap or a row out of range.
    [[nodiscard]] uint8_t* GetScanline(uint32_t y);
    [[nodiscard]] const uint8_t* GetScanline(uint32_t y) const;

    // Read access to the pixels; null for an empty bitmap.
    [[nodiscard]] std::unique_ptr<BitmapReadAccess> AcquireReadAccess() const;

    bool operator==(const Bitmap&) const = default;

private:
    uint32_t mnWidth = 0;
    uint32_t mnHeight = 0;
    uint16_t mnBitCount = 24;
    std::vector<BitmapColor> maPalette;
    // True colour: 3 bytes (blue, green, red) per pixel; palette: 1 byte
    // (the index) per pixel. Rows are packed, scanline 0 first.
    std::vector<uint8_t> maPixels;
};

} // namespace zim
