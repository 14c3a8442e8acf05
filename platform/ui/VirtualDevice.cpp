// VirtualDevice: QImage-backed output device.
//
// The image is RGB32 so that raster operations (invert, xor) work; it is
// replaced only after the painter on it has been flushed.
#include "platform/ui/VirtualDevice.h"

#include <algorithm>

namespace qk {

VirtualDevice::VirtualDevice(long dpi) : OutputDevice(OUTDEV_VIRDEV, dpi, dpi) {}

VirtualDevice::~VirtualDevice()
{
    Flush();
}

bool VirtualDevice::SetOutputSizePixel(Size size)
{
    Flush();
    const long w = std::min(size.width, 32767L), h = std::min(size.height, 32767L);
    if (w <= 0 || h <= 0) {
        m_image = QImage();
        return true;
    }
    QImage img(int(w), int(h), QImage::Format_RGB32);
    if (img.isNull())
        return false;
    m_image = std::move(img);
    Erase();
    return true;
}

Size VirtualDevice::GetOutputSizePixel() const
{
    return {m_image.width(), m_image.height()};
}

void VirtualDevice::Erase()
{
    Flush();
    if (!m_image.isNull())
        m_image.fill(QColor::fromRgb(m_background.GetRGB() | 0xFF000000u));
}

const QImage& VirtualDevice::GetImage() const
{
    Flush();
    return m_image;
}

QPaintDevice* VirtualDevice::GetPaintDevice() const
{
    return m_image.isNull() ? nullptr : &m_image;
}

} // namespace qk
