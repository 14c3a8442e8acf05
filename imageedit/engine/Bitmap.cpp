// Platform bitmaps held in memory.
//
// Invariants: an empty bitmap has no pixel bytes; otherwise maPixels holds
// width x height pixels of 3 bytes (true colour) or 1 byte (palette index),
// and every stored index is below the palette size.
#include "Bitmap.h"

#include "BitmapReadAccess.h"

#include <new>

namespace zim {

namespace {

// Sides beyond this are not bitmaps the engine can take.
constexpr uint32_t MAX_SIDE = 65535;

bool SidesOk(uint32_t width, uint32_t height)
{
    return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE;
}

} // namespace

Bitmap Bitmap::CreateTrueColor(uint32_t width, uint32_t height)
{
    Bitmap bmp;
    if (!SidesOk(width, height))
        return bmp;
    try {
        // Multiplying in size_t keeps the byte count from overflowing 32 bits: 65535 x 65535 x 3
        // is about 12.9 billion bytes. If the allocation fails, the result is a fresh empty
        // bitmap.
        bmp.maPixels.assign(size_t(width) * height * 3, 0);
    } catch (const std::bad_alloc&) {
        return Bitmap();
    }
    // The sides are set only after the pixels exist, so a failed allocation still leaves IsEmpty
    // true.
    bmp.mnWidth = width;
    bmp.mnHeight = height;
    return bmp;
}

Bitmap Bitmap::CreatePalette(uint32_t width, uint32_t height, uint16_t bitCount,
                             std::vector<BitmapColor> palette)
{
    Bitmap bmp;
    if (!SidesOk(width, height) || (bitCount != 1 && bitCount != 4 && bitCount != 8))
        return bmp;
    // Every index must fit in bitCount bits, so a 4-bit bitmap allows 1 to 16 entries. The palette
    // can't be empty, because every pixel starts as index 0.
    if (palette.empty() || palette.size() > (size_t(1) << bitCount))
        return bmp;
    try {
        // Each pixel takes a whole byte, even at 1 or 4 bits.
        bmp.maPixels.assign(size_t(width) * height, 0);
    } catch (const std::bad_alloc&) {
        return Bitmap();
    }
    bmp.mnWidth = width;
    bmp.mnHeight = height;
    bmp.mnBitCount = bitCount;
    bmp.maPalette = std::move(palette);
    return bmp;
}

BitmapColor Bitmap::GetPixel(uint32_t y, uint32_t x) const
{
    if (x >= mnWidth || y >= mnHeight)
        return HasPalette() ? BitmapColor(uint8_t(0)) : BitmapColor();
    // Pixels are packed row by row with no padding. For example, width 10, y 2, x 3 gives pos 23,
    // which is bytes 69 to 71 in true colour.
    const size_t pos = size_t(y) * mnWidth + x;
    if (HasPalette())
        return BitmapColor(maPixels[pos]);
    const uint8_t* p = &maPixels[pos * 3];
    // Bytes are stored blue, green, red, so p[2] is red.
    return BitmapColor(p[2], p[1], p[0]);
}

bool Bitmap::SetPixel(uint32_t y, uint32_t x, const BitmapColor& value)
{
    if (x >= mnWidth || y >= mnHeight || value.IsIndex() != HasPalette())
        return false;
    const size_t pos = size_t(y) * mnWidth + x;
    if (HasPalette()) {
        // This keeps every stored index below the palette size.
        if (value.GetIndex() >= maPalette.size())
            return false;
        maPixels[pos] = value.GetIndex();
        return true;
    }
    uint8_t* p = &maPixels[pos * 3];
    p[0] = value.GetBlue();
    p[1] = value.GetGreen();
    p[2] = value.GetRed();
    return true;
}

uint8_t* Bitmap::GetScanline(uint32_t y)
{
    if (HasPalette() || y >= mnHeight)
        return nullptr;
    // A row is width x 3 bytes, so scanline y starts at y x width x 3.
    return maPixels.data() + size_t(y) * mnWidth * 3;
}

const uint8_t* Bitmap::GetScanline(uint32_t y) const
{
    return const_cast<Bitmap*>(this)->GetScanline(y);
}

std::unique_ptr<BitmapReadAccess> Bitmap::AcquireReadAccess() const
{
    // Any read access returned therefore has pixels.
    if (IsEmpty())
        return nullptr;
    return std::make_unique<BitmapReadAccess>(*this);
}

} // namespace zim
