// ZimFuAge: the ageing tint (.Age).
#pragma once

#include "imageedit/module/ZimFuEffect.h"

namespace zim {

class ZimFuAge : public ZimFuEffect {
public:
    ZimFuAge(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
             qk::ZfxRequest& request);
    ~ZimFuAge() override;
};

} // namespace zim
