// ZimFuRgb: changes red, green and blue by percentages (.RgbColors).
// All three 0 change nothing.
#pragma once

#include "imageedit/module/ZimFuEffect.h"

namespace zim {

class ZimFuRgb : public ZimFuEffect {
public:
    ZimFuRgb(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
             qk::ZfxRequest& request);
    ~ZimFuRgb() override;
};

} // namespace zim
