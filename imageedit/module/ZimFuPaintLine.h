// ZimFuPaintLine: a straight line from the press point to the pointer,
// drawn as a rubber band and merged when the button is released.
#pragma once

#include "imageedit/module/ZimFuPaint.h"

namespace zim {

class ZimFuPaintLine : public ZimFuPaint {
public:
    ZimFuPaintLine(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                   ZimDrawDocument* doc, const qk::ZfxRequest& request);
    ~ZimFuPaintLine() override;

    void PrepareOutDev(qk::XOutputDevice* device) override;
    bool NextPaint(qk::XOutputDevice* device) override;
    [[nodiscard]] int GetToolCode() const override { return 2; }
};

} // namespace zim
