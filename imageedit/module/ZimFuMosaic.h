// ZimFuMosaic: the mosaic effect (.Mosaic) with a cell size; the style
// choice is kept in the request only.
#pragma once

#include "imageedit/module/ZimFuEffect.h"

namespace zim {

class ZimFuMosaic : public ZimFuEffect {
public:
    ZimFuMosaic(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
                qk::ZfxRequest& request);
    ~ZimFuMosaic() override;
};

} // namespace zim
