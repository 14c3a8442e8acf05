// Bitmap: the QImage adapter over the platform bitmap.
//
// QImage formats of the platform layouts (little-endian byte order):
//   24 bits      Format_BGR888   bytes blue, green, red
//   32 bits      Format_ARGB32   bytes blue, green, red, alpha
//   1, 4, 8 bits Format_Indexed8 one index byte, the palette as colour table
// GetImage wraps the pixel memory read-only and holds a share of it until Qt
// lets the image go, so neither side ever sees the other's later writes.
#include "platform/ui/Bitmap.h"

#include "platform/graphics/BitmapReadAccess.h"

#include <QImageReader>

#include <bit>
#include <cstring>

namespace qk {

static_assert(std::endian::native == std::endian::little,
              "the 32-bit layout is Format_ARGB32 only on little-endian machines");

namespace {

// Largest side of a picture made from a size.
constexpr long MAX_NEW_SIDE = 32767;

// Qt calls this cleanup once the last QImage over the wrapped memory is gone; deleting the
// heap-held platform bitmap releases the share that GetImage took, so the pixels stay alive
// exactly as long as some image uses them.
void ReleaseShare(void* share)
{
    delete static_cast<graphics::Bitmap*>(share);
}

} // namespace

// A side below 1 or above 32767 leaves m_pixels empty. Each row gets 0xFF over width*3 bytes, so
// every blue, green and red byte is 255 (white) while the row padding is left alone; a 10 by 2
// picture fills 30 bytes in each of 2 rows.
Bitmap::Bitmap(Size s)
{
    if (s.width <= 0 || s.height <= 0 || s.width > MAX_NEW_SIDE || s.height > MAX_NEW_SIDE)
        return;
    m_pixels = graphics::Bitmap::CreateTrueColor(uint32_t(s.width), uint32_t(s.height));
    for (uint32_t y = 0; y < m_pixels.GetHeight(); ++y)
        std::memset(m_pixels.GetScanline(y), 0xFF, size_t(m_pixels.GetWidth()) * 3);
}

Bitmap::Bitmap(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return;
    // Converting to ARGB32 or BGR888 gives rows already in the byte order of the platform layout,
    // so they can be copied byte for byte.
    const bool alpha = image.hasAlphaChannel();
    const QImage src = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
    const auto w = uint32_t(src.width()), h = uint32_t(src.height());
    graphics::Bitmap bmp = alpha ? graphics::Bitmap::CreateTrueColorAlpha(w, h)
                                 : graphics::Bitmap::CreateTrueColor(w, h);
    if (bmp.IsEmpty())
        return;
    // Only the pixel bytes of each row are copied, because QImage rows and platform scanlines may
    // be padded differently; a 5-pixel-wide picture without alpha copies 15 bytes per row.
    const size_t rowBytes = size_t(w) * (alpha ? 4 : 3);
    for (uint32_t y = 0; y < h; ++y)
        std::memcpy(bmp.GetScanline(y), src.constScanLine(int(y)), rowBytes);
    m_pixels = std::move(bmp);
}

bool Bitmap::Read(const String& path)
{
    QImageReader reader(QString::fromStdString(path));
    *this = Bitmap(reader.read());
    return !IsEmpty();
}

bool Bitmap::WritePNG(const String& path) const
{
    return !IsEmpty() && GetImage().save(QString::fromStdString(path), "PNG");
}

QImage Bitmap::GetImage() const
{
    if (m_pixels.IsEmpty())
        return {};
    // Bit counts other than 24 and 32 are wrapped as one index byte per pixel, read through the
    // colour table set below.
    QImage::Format format = QImage::Format_Indexed8;
    if (m_pixels.GetBitCount() == 24)
        format = QImage::Format_BGR888;
    else if (m_pixels.GetBitCount() == 32)
        format = QImage::Format_ARGB32;
    // The share is given to Qt as the cleanup argument, so ReleaseShare can later delete it; it is
    // deleted here when no image was made.
    auto* share = new graphics::Bitmap(m_pixels);
    QImage image(m_pixels.GetScanline(0), int(m_pixels.GetWidth()), int(m_pixels.GetHeight()),
                 qsizetype(m_pixels.GetStride()), format, ReleaseShare, share);
    if (image.isNull()) { // Qt took nothing
        delete share;
        return {};
    }
    if (m_pixels.HasPalette()) {
        // Entries are added in palette order, so index n in a pixel byte selects palette entry n;
        // qRgb makes each entry opaque.
        QList<QRgb> table;
        for (const graphics::BitmapColor& c : m_pixels.GetPalette())
            table.push_back(qRgb(c.GetRed(), c.GetGreen(), c.GetBlue()));
        image.setColorTable(table);
    }
    return image;
}

Color Bitmap::GetPixel(long x, long y) const
{
    if (x < 0 || y < 0 || x >= long(m_pixels.GetWidth()) || y >= long(m_pixels.GetHeight()))
        return COL_BLACK;
    // The platform accessors take the row first, then the column. An index from a palette picture
    // is turned into its palette colour.
    graphics::BitmapColor c = m_pixels.GetPixel(uint32_t(y), uint32_t(x));
    if (c.IsIndex())
        c = graphics::BitmapReadAccess(m_pixels).GetPaletteColor(c.GetIndex());
    return Color(c.GetRed(), c.GetGreen(), c.GetBlue());
}

void Bitmap::SetPixel(long x, long y, Color c)
{
    if (x < 0 || y < 0 || x >= long(m_pixels.GetWidth()) || y >= long(m_pixels.GetHeight()))
        return;
    graphics::BitmapColor value(c.GetRed(), c.GetGreen(), c.GetBlue());
    // A palette picture stores indices, so the colour is replaced by the index of the nearest
    // palette entry, narrowed to the single index byte per pixel.
    if (m_pixels.HasPalette())
        value = graphics::BitmapColor(
            uint8_t(graphics::BitmapReadAccess(m_pixels).GetBestPaletteIndex(value)));
    m_pixels.SetPixel(uint32_t(y), uint32_t(x), value);
}

void Bitmap::SetTransparentColor(Color c)
{
    if (IsEmpty())
        return;
    // A picture without alpha is first rebuilt through QImage as ARGB32, whose alpha channel makes
    // the constructor create a 32-bit bitmap with alpha; the loop below relies on 4 bytes per
    // pixel.
    if (!m_pixels.HasAlpha()) {
        Bitmap withAlpha(GetImage().convertToFormat(QImage::Format_ARGB32));
        if (withAlpha.IsEmpty())
            return;
        m_pixels = std::move(withAlpha.m_pixels);
    }
    for (uint32_t y = 0; y < m_pixels.GetHeight(); ++y) {
        uint8_t* p = m_pixels.GetScanline(y);
        if (!p)
            return;
        // Bytes are blue, green, red, alpha, so magenta (255, 0, 255) matches bytes 255, 0, 255,
        // 255. Only fully opaque pixels are compared; a match gets all four bytes zeroed.
        for (uint32_t x = 0; x < m_pixels.GetWidth(); ++x, p += 4)
            if (p[3] == 255 && Color(p[2], p[1], p[0]) == c)
                std::memset(p, 0, 4);
    }
}

} // namespace qk
