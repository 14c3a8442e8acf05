// FixedImage: QLabel with a pixmap.
#include "platform/ui/FixedImage.h"

#include <QLabel>
#include <QPixmap>

namespace qk {

FixedImage::FixedImage(Window* parent, WinBits style) : Control(parent, new QLabel, style) {}

void FixedImage::SetImage(const Bitmap& bmp)
{
    // Kept so GetImage answers the bitmap as set; an empty one clears the label with a null
    // pixmap.
    m_image = bmp;
    if (auto* l = static_cast<QLabel*>(GetQWidget()))
        l->setPixmap(bmp.IsEmpty() ? QPixmap() : QPixmap::fromImage(bmp.GetImage()));
}

} // namespace qk
