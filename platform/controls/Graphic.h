// Graphic: a picture as the help library and its painters pass it around
// (a value over QImage; empty when nothing could be read).
#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Size.h"

#include <QImage>

namespace qk {

class Graphic {
public:
    Graphic() = default;
    explicit Graphic(QImage image) : m_image(std::move(image)) {}

    [[nodiscard]] bool IsEmpty() const { return m_image.isNull(); }
    // The size in pixels; 0 x 0 for an empty graphic.
    [[nodiscard]] Size GetSizePixel() const { return {m_image.width(), m_image.height()}; }
    // Pixels of exactly `c` become fully transparent (a mask colour such as magenta).
    void SetTransparentColor(Color c);
    [[nodiscard]] const QImage& GetImage() const { return m_image; }

private:
    QImage m_image;
};

} // namespace qk
