// Bitmap: QImage wrapper.
//
// Pictures are kept as RGB32, or ARGB32 once a transparent colour was set;
// pixel access is bounds checked.
#include "platform/ui/Bitmap.h"

#include <QImageReader>

namespace qk {

Bitmap::Bitmap(Size s)
{
    if (s.width > 0 && s.height > 0 && s.width <= 32767 && s.height <= 32767) {
        image_ = QImage(int(s.width), int(s.height), QImage::Format_RGB32);
        image_.fill(Qt::white);
    }
}

bool Bitmap::Read(const String& path)
{
    QImageReader reader(QString::fromStdString(path));
    QImage img = reader.read();
    if (img.isNull()) {
        image_ = QImage();
        return false;
    }
    image_ = img.hasAlphaChannel() ? img.convertToFormat(QImage::Format_ARGB32)
                                   : img.convertToFormat(QImage::Format_RGB32);
    return true;
}

bool Bitmap::WritePNG(const String& path) const
{
    return !image_.isNull() && image_.save(QString::fromStdString(path), "PNG");
}

Color Bitmap::GetPixel(long x, long y) const
{
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return COL_BLACK;
    return Color(uint32_t(image_.pixel(int(x), int(y))) & 0xFFFFFFu);
}

void Bitmap::SetPixel(long x, long y, Color c)
{
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return;
    image_.setPixel(int(x), int(y), 0xFF000000u | c.GetRGB());
}

void Bitmap::SetTransparentColor(Color c)
{
    if (image_.isNull())
        return;
    image_ = image_.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = 0xFF000000u | c.GetRGB();
    for (int y = 0; y < image_.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < image_.width(); ++x)
            if (row[x] == key)
                row[x] = 0;
    }
}

} // namespace qk
