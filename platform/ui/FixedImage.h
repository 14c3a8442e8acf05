// FixedImage: shows a bitmap (or image with transparency).
#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/Control.h"

namespace qk {

class FixedImage : public Control {
public:
    FixedImage(Window* parent, WinBits style = 0);
    void SetImage(const Bitmap& bmp);
    [[nodiscard]] const Bitmap& GetImage() const { return m_image; }

private:
    Bitmap m_image;
};

using FixedBitmap = FixedImage;

} // namespace qk
