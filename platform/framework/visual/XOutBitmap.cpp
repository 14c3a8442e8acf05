// XOutBitmap: the picture composed over white in 32-bit RGB.
#include "platform/framework/visual/XOutBitmap.h"

#include <QPainter>

namespace qk {

Bitmap XOutBitmap::GetBitmapFromGraphic(const Graphic& graphic, const Point&, const Size&)
{
    if (graphic.IsEmpty())
        return {};
    const QImage& image = graphic.GetImage();
    // Opaque images are only converted to 32-bit RGB.
    if (!image.hasAlphaChannel())
        return Bitmap(image.convertToFormat(QImage::Format_RGB32));
    // Images with alpha are painted over a white image of the same size. Painting ends before the
    // image is handed to Bitmap.
    QImage paper(image.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, image);
    painter.end();
    return Bitmap(paper);
}

} // namespace qk
