// ZimFuRotate: free rotation (.RotateFree) by an angle in hundredths of a
// degree, left or right; the corners fill white. The mask turns with the
// picture; the mark rectangle goes.
#pragma once

#include "imageedit/module/ZimFuEffect.h"

namespace zim {

class ZimFuRotate : public ZimFuEffect {
public:
    ZimFuRotate(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
                qk::ZfxRequest& request);
    ~ZimFuRotate() override;
};

} // namespace zim
