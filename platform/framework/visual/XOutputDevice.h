// XOutputDevice: the drawing-layer device over an output device: line and
// fill attributes set once, then polylines, rounded rectangles and
// ellipses drawn as polygons in the device's current map mode. A line
// style of LINE_NONE draws no outline, a fill style of FILL_NONE no
// interior.
#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rectangle.h"
#include "platform/ui/OutputDevice.h"

#include <vector>

namespace qk {

enum XFillStyle : int { XFILL_NONE = 0, XFILL_SOLID = 1 };

class XOutputDevice {
public:
    explicit XOutputDevice(OutputDevice& device) : m_device(device) {}

    [[nodiscard]] OutputDevice& GetOutDev() const { return m_device; }

    // Width in the device's logical units (0: a one-pixel line).
    void SetLineAttr(LineStyle style, Color color, long width);
    void SetFillAttr(XFillStyle style, Color color);
    [[nodiscard]] Color GetLineColor() const { return m_lineColor; }
    [[nodiscard]] long GetLineWidth() const { return m_lineWidth; }
    [[nodiscard]] bool IsFilled() const { return m_fillStyle == XFILL_SOLID; }
    // Applies the attributes to the device (its pen and fill colour).
    void ApplyAttributes();

    void DrawPolyLine(const std::vector<Point>& points);
    // A rectangle whose corners are rounded by the two radii (0: sharp).
    void DrawRect(const Rectangle& rect, long radiusX = 0, long radiusY = 0);
    // An ellipse around `centre` with the two radii.
    void DrawEllipse(Point centre, long radiusX, long radiusY);

    // The polygon of a rounded rectangle and of an ellipse.
    [[nodiscard]] static std::vector<Point> RoundRectPolygon(const Rectangle& rect, long radiusX,
                                                             long radiusY);
    [[nodiscard]] static std::vector<Point> EllipsePolygon(Point centre, long radiusX,
                                                           long radiusY);

private:
    OutputDevice& m_device;
    LineStyle m_lineStyle = LINE_SOLID;
    Color m_lineColor = COL_BLACK;
    long m_lineWidth = 0;
    XFillStyle m_fillStyle = XFILL_NONE;
    Color m_fillColor = COL_WHITE;
};

} // namespace qk
