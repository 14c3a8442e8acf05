// MapModeConverter: logical coordinates of a map mode to device pixels at a
// given resolution and back, in exact integer arithmetic.
#pragma once

#include "platform/graphics/MapMode.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rectangle.h"
#include "platform/graphics/Size.h"

namespace qk {

class MapModeConverter {
public:
    // dpiX and dpiY are the device's pixels per inch (both above 0).
    MapModeConverter(const MapMode& mode, long dpiX, long dpiY);

    // Points include the origin, sizes do not; results round half away from
    // zero and saturate at the range of long. A rectangle converts its
    // exclusive right/bottom edge, so adjacent rectangles stay adjacent in
    // pixels; an empty rectangle keeps only its converted top-left.
    [[nodiscard]] Point LogicToPixel(Point p) const;
    [[nodiscard]] Size LogicToPixel(Size s) const;
    [[nodiscard]] Rectangle LogicToPixel(const Rectangle& r) const;
    [[nodiscard]] Point PixelToLogic(Point p) const;
    [[nodiscard]] Size PixelToLogic(Size s) const;
    [[nodiscard]] Rectangle PixelToLogic(const Rectangle& r) const;
    // A horizontal pixel distance in logical units, not rounded (text widths).
    [[nodiscard]] double PixelToLogicWidth(double px) const;

    // Between two physical map units (a pixel unit answers the value
    // unchanged). Scales are applied; origins are not.
    [[nodiscard]] static long LogicToLogic(long v, MapUnit from, MapUnit to);
    [[nodiscard]] static Size LogicToLogic(Size s, const MapMode& from, const MapMode& to);
    [[nodiscard]] static Point LogicToLogic(Point p, const MapMode& from, const MapMode& to);

private:
    Point m_origin;
    // pixel.x = logic.x * m_numX / m_denX, likewise for y; never 0.
    __int128 m_numX = 1, m_denX = 1, m_numY = 1, m_denY = 1;
};

} // namespace qk
