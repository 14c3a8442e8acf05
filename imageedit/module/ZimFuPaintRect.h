// ZimFuPaintRect: filled (.PaintRect) or outlined (.PaintRectNull)
// rectangles with rounded corners, drawn as a rubber band and merged when
// the button is released.
#pragma once

#include "imageedit/module/ZimFuPaint.h"

namespace zim {

class ZimFuPaintRect : public ZimFuPaint {
public:
    ZimFuPaintRect(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                   ZimDrawDocument* doc, const qk::ZfxRequest& request);
    ~ZimFuPaintRect() override;

    void GetAttributes() override;
    void PrepareOutDev(qk::XOutputDevice* device) override;
    [[nodiscard]] bool NeedsBothColors() const override { return true; }
    bool NextPaint(qk::XOutputDevice* device) override;
    [[nodiscard]] int GetToolCode() const override { return 4; }

private:
    uint16_t m_rounding = 0;
};

} // namespace zim
