// ZimFuPaintPixel: the free-hand brush in six shapes (round, square,
// vertical, horizontal, left and right diagonal). Strokes stay in the
// layer until the tool goes.
#pragma once

#include "imageedit/module/ZimFuPaint.h"

namespace zim {

class ZimFuPaintPixel : public ZimFuPaint {
public:
    static constexpr long NO_POINT = 9999999;

    ZimFuPaintPixel(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                    ZimDrawDocument* doc, const qk::ZfxRequest& request);
    ~ZimFuPaintPixel() override;

    void GetAttributes() override;
    void PrepareOutDev(qk::XOutputDevice* device) override;
    void DrawLineSegment(qk::OutputDevice* device, qk::Point point) override;
    bool InitPaint(qk::XOutputDevice* device) override;
    bool NextPaint(qk::XOutputDevice* device) override;
    [[nodiscard]] int GetToolCode() const override { return 1; }

    [[nodiscard]] long GetBrushSize() const { return m_brushSize; }
    [[nodiscard]] qk::Point GetOffset1() const { return m_offset1; }
    [[nodiscard]] qk::Point GetOffset2() const { return m_offset2; }

private:
    qk::Point m_lastBrush{NO_POINT, NO_POINT};
    long m_brushSize = 1;
    qk::Point m_offset1;
    qk::Point m_offset2;
};

} // namespace zim
