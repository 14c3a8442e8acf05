// Bitmap: a picture in memory (over QImage), optionally with transparency.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <QImage>

namespace qk {

class Bitmap {
public:
    Bitmap() = default;
    // A white picture; a zero or negative size gives an empty bitmap.
    explicit Bitmap(Size sizePixel);
    explicit Bitmap(QImage image) : image_(std::move(image)) {}

    // Reads a picture file (any format Qt reads); false leaves the bitmap empty.
    bool Read(const String& path);
    // Writes PNG; false when the file cannot be written.
    bool WritePNG(const String& path) const;

    [[nodiscard]] bool IsEmpty() const { return image_.isNull(); }
    [[nodiscard]] Size GetSizePixel() const { return {image_.width(), image_.height()}; }
    [[nodiscard]] Color GetPixel(long x, long y) const; // black outside the picture
    void SetPixel(long x, long y, Color c);             // ignored outside the picture
    // Pixels of exactly `c` become fully transparent (a mask colour such as magenta).
    void SetTransparentColor(Color c);
    [[nodiscard]] bool HasTransparency() const { return image_.hasAlphaChannel(); }

    [[nodiscard]] const QImage& GetImage() const { return image_; }
    QImage& GetImage() { return image_; }

private:
    QImage image_;
};

// Image: a bitmap with a mask, as resources deliver them.
using Image = Bitmap;

} // namespace qk
