// FixedImage: shows a bitmap (or image with transparency).
#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/Control.h"

namespace qk {

class FixedImage : public Control {
public:
    FixedImage(Window* parent, WinBits style = 0);
    void SetImage(const Bitmap& bmp);
    [[nodiscard]] const Bitmap& GetImage() const { return image_; }

private:
    Bitmap image_;
};

using FixedBitmap = FixedImage;

} // namespace qk
