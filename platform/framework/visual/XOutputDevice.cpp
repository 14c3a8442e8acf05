// XOutputDevice: attributes and the polygons of the drawing layer.
#include "platform/framework/visual/XOutputDevice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qk {

namespace {

// Points per quarter of an ellipse or rounded corner.
constexpr int QUARTER_STEPS = 16;

// Appends QUARTER_STEPS + 1 points for a quarter turn counterclockwise, starting at angle `from`.
// The sine is subtracted because device y grows downward. With centre (0,0), rx = ry = 10 and from
// = 0, the points run from (10,0) to (0,-10).
void AppendArc(std::vector<Point>& out, double cx, double cy, double rx, double ry, double from)
{
    for (int i = 0; i <= QUARTER_STEPS; ++i) {
        const double a = from + (std::numbers::pi / 2) * i / QUARTER_STEPS;
        out.emplace_back(std::lround(cx + rx * std::cos(a)), std::lround(cy - ry * std::sin(a)));
    }
}

} // namespace

void XOutputDevice::SetLineAttr(LineStyle style, Color color, long width)
{
    m_lineStyle = style;
    m_lineColor = color;
    // Negative widths are clamped to 0, the one-pixel line.
    m_lineWidth = width < 0 ? 0 : width;
}

void XOutputDevice::SetFillAttr(XFillStyle style, Color color)
{
    m_fillStyle = style;
    m_fillColor = color;
}

void XOutputDevice::ApplyAttributes()
{
    // LINE_NONE is shown by calling SetLineColor with no colour. The device's style is then set to
    // LINE_SOLID instead of being passed LINE_NONE.
    if (m_lineStyle == LINE_NONE)
        m_device.SetLineColor();
    else
        m_device.SetLineColor(m_lineColor);
    m_device.SetLineStyle(m_lineStyle == LINE_NONE ? LINE_SOLID : m_lineStyle);
    m_device.SetLineWidth(m_lineWidth);
    // Only XFILL_SOLID gives a fill colour; every other fill style clears it.
    if (m_fillStyle == XFILL_SOLID)
        m_device.SetFillColor(m_fillColor);
    else
        m_device.SetFillColor();
}

void XOutputDevice::DrawPolyLine(const std::vector<Point>& points)
{
    ApplyAttributes();
    // A polyline of two equal points is drawn with DrawLine, so a single dot still appears.
    if (points.size() == 2 && points[0] == points[1]) {
        m_device.DrawLine(points[0], points[1]);
        return;
    }
    m_device.DrawPolyLine(points);
}

void XOutputDevice::DrawRect(const Rectangle& rect, long radiusX, long radiusY)
{
    ApplyAttributes();
    // If either radius is zero or negative, the corners are sharp.
    if (radiusX <= 0 || radiusY <= 0) {
        m_device.DrawRect(rect);
        return;
    }
    m_device.DrawPolygon(RoundRectPolygon(rect, radiusX, radiusY));
}

void XOutputDevice::DrawEllipse(Point centre, long radiusX, long radiusY)
{
    ApplyAttributes();
    m_device.DrawPolygon(EllipsePolygon(centre, radiusX, radiusY));
}

std::vector<Point> XOutputDevice::RoundRectPolygon(const Rectangle& rect, long radiusX,
                                                   long radiusY)
{
    std::vector<Point> out;
    if (rect.IsEmpty())
        return out;
    // Radii are clamped to half the width and height, so the corners cannot overlap. A rectangle
    // 40 wide with radiusX 30 uses 20.
    const double rx = std::min<double>(radiusX, (rect.right - rect.left) / 2.0);
    const double ry = std::min<double>(radiusY, (rect.bottom - rect.top) / 2.0);
    const double pi = std::numbers::pi;
    // Quarters follow each other counterclockwise from the top right. Straight edges come from
    // joining the end of one corner to the start of the next, giving 68 points. An empty rectangle
    // yields no points.
    AppendArc(out, rect.right - rx, rect.top + ry, rx, ry, 0);             // top right
    AppendArc(out, rect.left + rx, rect.top + ry, rx, ry, pi / 2);         // top left
    AppendArc(out, rect.left + rx, rect.bottom - ry, rx, ry, pi);          // bottom left
    AppendArc(out, rect.right - rx, rect.bottom - ry, rx, ry, 3 * pi / 2); // bottom right
    return out;
}

std::vector<Point> XOutputDevice::EllipsePolygon(Point centre, long radiusX, long radiusY)
{
    std::vector<Point> out;
    const double pi = std::numbers::pi;
    // Four quarters around one centre give 68 points. Each quarter starts where the previous one
    // ended, so a point repeats at each joint.
    for (int q = 0; q < 4; ++q)
        AppendArc(out, double(centre.x), double(centre.y), double(radiusX), double(radiusY),
                  q * pi / 2);
    return out;
}

} // namespace qk
