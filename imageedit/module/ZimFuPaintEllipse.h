// ZimFuPaintEllipse: filled (.PaintCircle) or outlined (.PaintCircleNull)
// ellipses in the dragged rectangle, drawn as a rubber band and merged
// when the button is released.
#pragma once

#include "imageedit/module/ZimFuPaint.h"

namespace zim {

class ZimFuPaintEllipse : public ZimFuPaint {
public:
    ZimFuPaintEllipse(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                      ZimDrawDocument* doc, const qk::ZfxRequest& request);
    ~ZimFuPaintEllipse() override;

    void PrepareOutDev(qk::XOutputDevice* device) override;
    [[nodiscard]] bool NeedsBothColors() const override { return true; }
    bool NextPaint(qk::XOutputDevice* device) override;
    [[nodiscard]] int GetToolCode() const override { return 3; }
};

} // namespace zim
