// ZimFuContr: changes contrast and brightness together (.Brightness).
// Both 0 change nothing.
#pragma once

#include "imageedit/module/ZimFuEffect.h"

namespace zim {

class ZimFuContr : public ZimFuEffect {
public:
    ZimFuContr(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
               qk::ZfxRequest& request);
    ~ZimFuContr() override;
};

} // namespace zim
