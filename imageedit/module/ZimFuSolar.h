// ZimFuSolar: solarization (.Solarization): inverts the bright side, or
// the dark side when asked.
#pragma once

#include "imageedit/module/ZimFuEffect.h"

namespace zim {

class ZimFuSolar : public ZimFuEffect {
public:
    ZimFuSolar(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
               qk::ZfxRequest& request);
    ~ZimFuSolar() override;
};

} // namespace zim
