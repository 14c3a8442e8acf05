// BitmapEx: conversions between a colour picture with a 1-bit mask and a
// picture with alpha.
#include "platform/controls/BitmapEx.h"

namespace qk {

namespace {

// Index 0 is black (opaque) and index 1 white (transparent), and fill(0) starts every pixel
// opaque; a size Qt cannot allocate gives a null image, which callers check.
QImage MakeMask(int w, int h)
{
    QImage mask(w, h, QImage::Format_Mono);
    if (!mask.isNull()) {
        mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        mask.fill(0);
    }
    return mask;
}

} // namespace

// Converting to RGB32 drops any alpha, so a picture passed here never carries transparency by
// itself.
BitmapEx::BitmapEx(const QImage& bitmap)
{
    if (!bitmap.isNull())
        m_bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
}

BitmapEx::BitmapEx(const QImage& bitmap, const QImage& mask) : BitmapEx(bitmap)
{
    if (m_bitmap.isNull() || mask.isNull() || mask.size() != m_bitmap.size())
        return;
    m_mask = MakeMask(mask.width(), mask.height());
    if (m_mask.isNull())
        return;
    // Converting to 8-bit grey lets a mask of any format be thresholded the same way: a grey value
    // of 128 or more sets index 1.
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    bool any = false;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* src = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            if (src[x] >= 128) {
                m_mask.setPixel(x, y, 1);
                any = true;
            }
    }
    // A mask without a single transparent pixel is dropped, so IsTransparent answers false for it.
    if (!any)
        m_mask = QImage();
}

BitmapEx BitmapEx::FromAlpha(const QImage& image)
{
    BitmapEx result(image);
    if (result.IsEmpty() || !image.hasAlphaChannel())
        return result;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage mask = MakeMask(argb.width(), argb.height());
    bool any = false;
    // Also stops at once if the mask could not be allocated, leaving the result without a mask.
    for (int y = 0; y < argb.height() && !mask.isNull(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(src[x]) < 128) {
                mask.setPixel(x, y, 1);
                any = true;
            }
    }
    if (any)
        result.m_mask = std::move(mask);
    return result;
}

// Clearing the top byte sets alpha to 0 and keeps the colour, e.g. 0xFF336699 becomes 0x00336699
// wherever the mask has index 1.
QImage BitmapEx::ToImage() const
{
    if (m_mask.isNull())
        return m_bitmap;
    QImage out = m_bitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (m_mask.pixelIndex(x, y) == 1)
                line[x] &= 0x00FFFFFFu;
    }
    return out;
}

// Both pictures and both masks must match; a missing mask equals only another missing mask.
bool BitmapEx::operator==(const BitmapEx& other) const
{
    return m_bitmap == other.m_bitmap && m_mask == other.m_mask;
}

} // namespace qk
