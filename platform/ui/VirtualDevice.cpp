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
        image_ = QImage();
        return true;
    }
    QImage img(int(w), int(h), QImage::Format_RGB32);
    if (img.isNull())
        return false;
    image_ = std::move(img);
    Erase();
    return true;
}

Size VirtualDevice::GetOutputSizePixel() const
{
    return {image_.width(), image_.height()};
}

void VirtualDevice::Erase()
{
    Flush();
    if (!image_.isNull())
        image_.fill(QColor::fromRgb(background_.GetRGB() | 0xFF000000u));
}

const QImage& VirtualDevice::GetImage() const
{
    Flush();
    return image_;
}

QPaintDevice* VirtualDevice::GetPaintDevice() const
{
    return image_.isNull() ? nullptr : &image_;
}

} // namespace qk
