// Graphic: transparency from a mask colour.
#include "platform/controls/Graphic.h"

namespace qk {

void Graphic::SetTransparentColor(Color c)
{
    if (m_image.isNull())
        return;
    QImage img = m_image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(c.GetRed(), c.GetGreen(), c.GetBlue());
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == (key & 0xFFFFFFu))
                line[x] = 0;
    }
    m_image = std::move(img);
}

} // namespace qk
