// Bitmap: a picture of the visual layer: the pixels of a platform bitmap
// (platform/graphics), shown, read and written through QImage without copying
// them. Pictures read from files are 24-bit true colour, or 32 bits with
// alpha when they carry transparency.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Size.h"
#include "platform/tools/String.h"

#include <QImage>

namespace qk {

class Bitmap {
public:
    Bitmap() = default;
    // A white picture; a zero or negative size gives an empty bitmap.
    explicit Bitmap(Size sizePixel);
    // Shares the pixels (no copy): what the image engine gives back.
    explicit Bitmap(graphics::Bitmap pixels) : m_pixels(std::move(pixels)) {}
    // The pixels of image, copied into the platform layout.
    explicit Bitmap(const QImage& image);

    // Reads a picture file (any format Qt reads); false leaves the bitmap empty.
    bool Read(const String& path);
    // Writes PNG; false when the file cannot be written.
    bool WritePNG(const String& path) const;

    [[nodiscard]] bool IsEmpty() const { return m_pixels.IsEmpty(); }
    [[nodiscard]] Size GetSizePixel() const { return {m_pixels.GetWidth(), m_pixels.GetHeight()}; }
    [[nodiscard]] Color GetPixel(long x, long y) const; // black outside the picture
    // Ignored outside the picture; a palette picture takes the nearest entry.
    void SetPixel(long x, long y, Color c);
    // Pixels of exactly `c` become fully transparent (a mask colour such as magenta).
    void SetTransparentColor(Color c);
    [[nodiscard]] bool HasTransparency() const { return m_pixels.HasAlpha(); }

    // The platform bitmap, sharing the pixels (no copy): what the image
    // engine takes.
    [[nodiscard]] const graphics::Bitmap& GetBitmap() const { return m_pixels; }
    // A QImage over the same pixels (no copy). It keeps them alive and is
    // read-only: painting into it, or writing this bitmap while it lives,
    // leaves the other unchanged (the writer copies first).
    [[nodiscard]] QImage GetImage() const;

private:
    graphics::Bitmap m_pixels;
};

// Image: a bitmap with a mask, as resources deliver them.
using Image = Bitmap;

} // namespace qk
