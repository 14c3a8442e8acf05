// ImageButton: a push button that shows a picture (and its text, if any).
#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/PushButton.h"

namespace qk {

class ImageButton : public PushButton {
public:
    ImageButton(Window* parent, WinBits style = 0);
    void SetModeImage(const Bitmap& image);
    [[nodiscard]] const Bitmap& GetModeImage() const { return m_image; }

private:
    Bitmap m_image;
};

} // namespace qk
