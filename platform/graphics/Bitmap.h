// Bitmap: a picture's pixels in memory, true colour or with a palette, laid
// out so that a screen image (the visual layer's QImage) and the image engine
// use the same bytes without copying them.
//
// Layout: scanline 0 is the top row; rows follow each other at GetStride()
// bytes, a multiple of 4 (the padding bytes carry nothing). Per pixel:
//   24 bits  blue, green, red                       (QImage::Format_BGR888)
//   32 bits  blue, green, red, alpha; alpha 255 is opaque, colours are not
//            premultiplied                          (QImage::Format_ARGB32)
//   1, 4, 8  one byte, the index into the palette    (QImage::Format_Indexed8)
//
// Copies share the pixel memory. Writing through a bitmap whose memory is
// shared first gives it its own copy (copy on write), so a copy never changes
// under its holder; a bitmap that is not shared is written in place.
#pragma once

#include "platform/graphics/BitmapColor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk::graphics {

class BitmapReadAccess;

class Bitmap {
public:
    // Largest width or height: the stride of a 32-bit row still fits an int.
    static constexpr uint32_t MAX_SIDE = (0x7FFFFFFFu - 3) / 4;

    // The empty bitmap: no pixels, cannot be read.
    Bitmap() = default;
    // A true-colour bitmap (24 bits), all black. Empty when a side is 0 or
    // above MAX_SIDE, or memory runs out (likewise for the other factories).
    static Bitmap CreateTrueColor(uint32_t width, uint32_t height);
    // A true-colour bitmap (24 bits) whose pixels are not set, for a writer
    // that sets every pixel before anything reads it (the image engine's
    // stage outputs): no time goes on clearing memory that is overwritten.
    // The padding bytes of each row are 0, as in every bitmap.
    static Bitmap CreateTrueColorUninitialized(uint32_t width, uint32_t height);
    // A true-colour bitmap with alpha (32 bits), all transparent black.
    static Bitmap CreateTrueColorAlpha(uint32_t width, uint32_t height);
    // A palette bitmap of 1, 4 or 8 bits with the given palette (1 to
    // 2^bitCount entries), all pixels index 0.
    static Bitmap CreatePalette(uint32_t width, uint32_t height, uint16_t bitCount,
                                std::vector<BitmapColor> palette);

    [[nodiscard]] bool IsEmpty() const { return !m_pixels; }
    [[nodiscard]] uint32_t GetWidth() const { return m_width; }
    [[nodiscard]] uint32_t GetHeight() const { return m_height; }
    // 24 or 32 for true colour, else 1, 4 or 8.
    [[nodiscard]] uint16_t GetBitCount() const { return m_bitCount; }
    [[nodiscard]] bool HasPalette() const { return m_bitCount <= 8; }
    [[nodiscard]] bool HasAlpha() const { return m_bitCount == 32; }
    [[nodiscard]] const std::vector<BitmapColor>& GetPalette() const { return m_palette; }
    // Bytes from one scanline to the next; 0 for the empty bitmap.
    [[nodiscard]] uint32_t GetStride() const { return m_stride; }

    // Pixel at column x of scanline y (0 = top): a colour (alpha left out),
    // or an index for a palette bitmap. Outside the bitmap: black / index 0.
    [[nodiscard]] BitmapColor GetPixel(uint32_t y, uint32_t x) const;
    // Sets a pixel: a colour for true colour (opaque with alpha), an index
    // below the palette size for a palette bitmap. False when out of range or
    // of the wrong kind.
    bool SetPixel(uint32_t y, uint32_t x, const BitmapColor& value);

    // The bytes of scanline y (see the layout above); null for a row out of
    // range or the empty bitmap. The writable form unshares the memory first
    // (null when that copy cannot be made); a palette bitmap's writer keeps
    // every index below the palette size.
    [[nodiscard]] const uint8_t* GetScanline(uint32_t y) const;
    [[nodiscard]] uint8_t* GetScanline(uint32_t y);

    // Whether another bitmap holds the same pixel memory.
    [[nodiscard]] bool IsShared() const { return m_pixels.use_count() > 1; }

    // Read access to the pixels; null for an empty bitmap.
    [[nodiscard]] std::unique_ptr<BitmapReadAccess> AcquireReadAccess() const;

    // Same size, depth, palette and pixels (padding bytes are not compared).
    bool operator==(const Bitmap& other) const;

private:
    enum class Fill { ZERO, PADDING_ONLY };
    static Bitmap Create(uint32_t width, uint32_t height, uint16_t bitCount,
                         Fill fill = Fill::ZERO);
    [[nodiscard]] uint32_t BytesPerPixel() const;
    // Gives this bitmap its own pixel memory when it shares it; false when
    // memory runs out (nothing changed then).
    bool Unshare();
    // Checks the invariants listed in the source (debug and sanitizer builds).
    void CheckInvariants() const;

    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_stride = 0;
    uint16_t m_bitCount = 24;
    std::vector<BitmapColor> m_palette;
    std::shared_ptr<uint8_t[]> m_pixels; // m_stride x m_height bytes, 64-byte aligned
};

} // namespace qk::graphics
