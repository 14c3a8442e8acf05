// ZimFuScale: the zoom dialog (.Scale): a percentage within 10 to 1600 %,
// or zoom to the selection (.ZoomObjects) or to the whole picture
// (.ZoomPage). Changes no pixel.
#pragma once

#include "imageedit/module/ZimFuEffect.h"

namespace zim {

class ZimFuScale : public ZimFuEffect {
public:
    static constexpr uint16_t ZOOM_MIN = 10;
    static constexpr uint16_t ZOOM_MAX = 1600;

    ZimFuScale(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
               qk::ZfxRequest& request);
    ~ZimFuScale() override;

    void Activate() override;
    void Deactivate() override;
};

} // namespace zim
