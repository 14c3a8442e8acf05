// ZimFuGamma: gamma correction (.GammaCorrection); gamma x 100 of 100
// changes nothing.
#pragma once

#include "imageedit/module/ZimFuEffect.h"

namespace zim {

class ZimFuGamma : public ZimFuEffect {
public:
    ZimFuGamma(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
               qk::ZfxRequest& request);
    ~ZimFuGamma() override;
};

} // namespace zim
