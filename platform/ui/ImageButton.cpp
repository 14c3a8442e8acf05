// ImageButton: the picture becomes the QPushButton's icon at its own size.
#include "platform/ui/ImageButton.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

namespace qk {

ImageButton::ImageButton(Window* parent, WinBits style) : PushButton(parent, style) {}

void ImageButton::SetModeImage(const Bitmap& image)
{
    m_image = image;
    auto* b = static_cast<QPushButton*>(GetQWidget());
    if (!b)
        return;
    const QImage img = image.GetImage();
    b->setIcon(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
    if (!img.isNull())
        b->setIconSize(img.size());
}

} // namespace qk
