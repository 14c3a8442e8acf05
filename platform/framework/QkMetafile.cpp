// QkMetafile: SVG rendered by QSvgRenderer into a transparent ARGB picture.
// The size comes from the drawing (its width and height, else its view box),
// bounded by MAX_SIDE with the ratio kept. A graphic becomes a drawing of one
// <image> element whose data: URL carries the picture as PNG.
#include "platform/framework/QkMetafile.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace qk {

namespace {
QImage Render(const std::string& svg)
{
    QSvgRenderer renderer(QByteArray(svg.data(), qsizetype(svg.size())));
    if (!renderer.isValid())
        return {};
    QSizeF size = renderer.defaultSize();
    if (size.isEmpty())
        size = renderer.viewBoxF().size();
    if (size.isEmpty() || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        size = QSizeF(QkMetafile::DEFAULT_SIDE, QkMetafile::DEFAULT_SIDE);
    const double longest = std::max(size.width(), size.height());
    if (longest > QkMetafile::MAX_SIDE)
        size *= QkMetafile::MAX_SIDE / longest;
    const QSize pixels(std::max(1, int(std::lround(size.width()))),
                       std::max(1, int(std::lround(size.height()))));
    QImage image(pixels, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

// The smallest rectangle holding every pixel that is not fully transparent.
QRect DrawnArea(const QImage& image)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

Graphic QkMetafile::ToGraphic(const std::string& svg)
{
    QImage image = Render(svg);
    return image.isNull() ? Graphic() : Graphic(std::move(image));
}

Graphic QkMetafile::ObjectsToGraphic(const std::string& svg)
{
    const QImage image = Render(svg);
    const QRect area = image.isNull() ? QRect() : DrawnArea(image);
    return area.isEmpty() ? Graphic() : Graphic(image.copy(area));
}

} // namespace qk

namespace qk {

std::string QkMetafile::FromGraphic(const Graphic& graphic)
{
    const QImage& image = graphic.GetImage();
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    const std::string w = std::to_string(image.width()), h = std::to_string(image.height());
    const QByteArray data = png.toBase64();
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\"" +
                      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
                      "\"><image x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h +
                      "\" xlink:href=\"data:image/png;base64,";
    svg.append(data.constData(), size_t(data.size()));
    svg += "\"/></svg>\n";
    return svg;
}

} // namespace qk
