// ZimFuGray: grey levels or black and white (.Grayscales).
#pragma once

#include "imageedit/module/ZimFuEffect.h"

namespace zim {

class ZimFuGray : public ZimFuEffect {
public:
    ZimFuGray(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
              qk::ZfxRequest& request);
    ~ZimFuGray() override;
};

} // namespace zim
