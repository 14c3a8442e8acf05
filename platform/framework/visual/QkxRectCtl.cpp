// QkxRectCtl: a frame with three columns and rows of points; the picked one
// is filled.
#include "platform/framework/visual/QkxRectCtl.h"

#include <algorithm>

namespace qk {

namespace {
// 1/100 mm to pixels at 96 dpi (2540 hundredths per inch).
long HundredthMmToPixel(long v)
{
    // Adding 1270, half of 2540, rounds to the nearest pixel: 500 (5 mm) gives 49270 / 2540 = 19
    // pixels.
    return (v * 96 + 1270) / 2540;
}
} // namespace

QkxRectCtl::QkxRectCtl(Window* parent, RECT_POINT initial, uint16_t border, uint16_t circle)
    : Window(parent), m_point(initial), m_border(border), m_circle(circle)
{
    SetBackground(COL_WHITE);
}

long QkxRectCtl::BorderPixel() const
{
    // At least 2 pixels, so the outer points never sit on the window edge.
    return std::max(2L, HundredthMmToPixel(m_border));
}

long QkxRectCtl::CirclePixel() const
{
    return std::max(4L, HundredthMmToPixel(m_circle));
}

void QkxRectCtl::SetActualRP(RECT_POINT point)
{
    // Values past RP_RB are ignored and the current point stays.
    if (point > RP_RB)
        return;
    m_point = point;
    Invalidate();
}

Point QkxRectCtl::GetPointFromRP(RECT_POINT point) const
{
    const Size out = GetOutputSizePixel();
    const long b = BorderPixel();
    const long col = point % 3, row = point / 3;
    // Columns are point % 3 and rows point / 3; with width 100 and border 2 the three x positions
    // are 2, 2 + 95 / 2 = 49 and 2 + 190 / 2 = 97, the last being width - 1 - border.
    return Point(b + col * (out.width - 1 - 2 * b) / 2, b + row * (out.height - 1 - 2 * b) / 2);
}

RECT_POINT QkxRectCtl::GetRPFromPoint(Point p) const
{
    RECT_POINT best = RP_LT;
    long bestDist = -1;
    for (uint16_t i = RP_LT; i <= RP_RB; ++i) {
        const Point c = GetPointFromRP(RECT_POINT(i));
        const long d = (c.x - p.x) * (c.x - p.x) + (c.y - p.y) * (c.y - p.y);
        // Nearest point by squared distance; the strict less-than keeps the lower-numbered point
        // on a tie.
        if (bestDist < 0 || d < bestDist) {
            best = RECT_POINT(i);
            bestDist = d;
        }
    }
    return best;
}

void QkxRectCtl::Paint(const Rectangle&)
{
    const bool mapWas = IsMapModeEnabled();
    EnableMapMode(false);
    const Point lt = GetPointFromRP(RP_LT), rb = GetPointFromRP(RP_RB);
    SetLineColor(Color(0x606060));
    SetFillColor();
    DrawRect(Rectangle(lt.x, lt.y, rb.x, rb.y));
    const long r = CirclePixel() / 2;
    for (uint16_t i = RP_LT; i <= RP_RB; ++i) {
        const Point c = GetPointFromRP(RECT_POINT(i));
        SetLineColor(COL_BLACK);
        SetFillColor(i == m_point ? COL_BLACK : COL_WHITE);
        DrawEllipse(Rectangle(c.x - r, c.y - r, c.x + r, c.y + r));
    }
    EnableMapMode(mapWas);
}

void QkxRectCtl::MouseButtonDown(const MouseEvent& event)
{
    // Every click picks some point, the nearest one, and the handler runs even when that point was
    // already current.
    const RECT_POINT picked = GetRPFromPoint(event.GetPosPixel());
    SetActualRP(picked);
    CallHdl(m_changedHdl, this);
}

} // namespace qk
