// BitmapEx: a picture with an optional transparency mask (a bitmap with
// mask): opaque colours plus a 1-bit mask in which white marks the
// transparent pixels and black the opaque ones.
#pragma once

#include "platform/graphics/Size.h"

#include <QImage>

namespace qk {

class BitmapEx {
public:
    BitmapEx() = default;
    // A picture without mask (alpha, if any, is dropped).
    explicit BitmapEx(const QImage& bitmap);
    // A picture and its mask; a mask of another size is ignored. Mask pixels
    // with a grey value of 128 or more are transparent.
    BitmapEx(const QImage& bitmap, const QImage& mask);
    // From a picture with alpha: alpha below 128 is transparent.
    [[nodiscard]] static BitmapEx FromAlpha(const QImage& image);

    [[nodiscard]] bool IsEmpty() const { return m_bitmap.isNull(); }
    [[nodiscard]] bool IsTransparent() const { return !m_mask.isNull(); }
    [[nodiscard]] Size GetSizePixel() const { return {m_bitmap.width(), m_bitmap.height()}; }
    // The opaque colours (Format_RGB32).
    [[nodiscard]] const QImage& GetBitmap() const { return m_bitmap; }
    // The mask (Format_Mono, index 1 = white = transparent); null without one.
    [[nodiscard]] const QImage& GetMask() const { return m_mask; }
    // The picture with the mask as alpha (Format_ARGB32), or the bitmap.
    [[nodiscard]] QImage ToImage() const;

    bool operator==(const BitmapEx& other) const;

private:
    QImage m_bitmap;
    QImage m_mask;
};

} // namespace qk
