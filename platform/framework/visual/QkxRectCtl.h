// QkxRectCtl: nine points of a rectangle (corners, edge middles, centre) to
// pick one from, as for where a picture goes on the page.
#pragma once

#include "platform/ui/Hdl.h"
#include "platform/ui/Window.h"

#include <cstdint>

namespace qk {

// Row by row from the top left.
enum RECT_POINT : uint16_t { RP_LT, RP_MT, RP_RT, RP_LM, RP_MM, RP_RM, RP_LB, RP_MB, RP_RB };

class QkxRectCtl : public Window {
public:
    // `border` and `circle` are the margin and the point size in 1/100 mm,
    // shown at 96 dpi.
    QkxRectCtl(Window* parent, RECT_POINT initial = RP_MM, uint16_t border = 200,
               uint16_t circle = 80);

    [[nodiscard]] RECT_POINT GetActualRP() const { return m_point; }
    void SetActualRP(RECT_POINT point);
    // The point nearest to a pixel position.
    [[nodiscard]] RECT_POINT GetRPFromPoint(Point posPixel) const;
    // The pixel position of a point.
    [[nodiscard]] Point GetPointFromRP(RECT_POINT point) const;

    // Called with this control after the user picked a point.
    void SetPointChangedHdl(Hdl h) { m_changedHdl = std::move(h); }

    void Paint(const Rectangle& rect) override;
    void MouseButtonDown(const MouseEvent& event) override;
    void Resize() override { Invalidate(); }

private:
    [[nodiscard]] long BorderPixel() const;
    [[nodiscard]] long CirclePixel() const;

    RECT_POINT m_point;
    uint16_t m_border;
    uint16_t m_circle;
    Hdl m_changedHdl;
};

} // namespace qk
