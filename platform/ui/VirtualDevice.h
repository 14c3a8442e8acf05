// VirtualDevice: an off-screen picture to compose drawing in before it is
// copied to a window (an output device over a QImage).
#pragma once

#include "platform/ui/OutputDevice.h"

#include <QImage>

namespace qk {

class VirtualDevice : public OutputDevice {
public:
    // A screen-resolution device (96 dpi) with no pixels until sized.
    explicit VirtualDevice(long dpi = 96);
    ~VirtualDevice() override;

    // Resizes to `size` pixels, cleared to the background colour. Sizes of
    // zero or less leave an empty device that ignores drawing; sizes above
    // 32767 are clamped. False when the memory cannot be had.
    bool SetOutputSizePixel(Size size);
    [[nodiscard]] Size GetOutputSizePixel() const override;

    void SetBackground(Color c) { m_background = c; }
    void Erase(); // fills everything with the background colour

    // The picture itself (flushes pending drawing).
    [[nodiscard]] const QImage& GetImage() const;

protected:
    QPaintDevice* GetPaintDevice() const override;
    const QImage* GetRasterImage() const override { return &m_image; }

private:
    mutable QImage m_image;
    Color m_background = COL_WHITE;
};

} // namespace qk
