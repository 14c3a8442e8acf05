// MapMode: the logical unit, origin and scale an output device draws in.
#pragma once

#include "platform/graphics/Fraction.h"
#include "platform/graphics/Point.h"

namespace qk {

// Logical units, numbered as the components use them (9 = twips).
enum MapUnit : int {
    MAP_100TH_MM = 0,
    MAP_10TH_MM = 1,
    MAP_MM = 2,
    MAP_CM = 3,
    MAP_1000TH_INCH = 4,
    MAP_100TH_INCH = 5,
    MAP_10TH_INCH = 6,
    MAP_INCH = 7,
    MAP_POINT = 8,
    MAP_TWIP = 9,
    MAP_PIXEL = 10,
};

class MapMode {
public:
    MapMode() = default;
    explicit MapMode(MapUnit unit) : m_unit(unit) {}
    // Origin is in logical units and is added to every logical coordinate
    // before scaling; the scale multiplies the unit's natural size.
    MapMode(MapUnit unit, Point origin, Fraction scaleX, Fraction scaleY)
        : m_unit(unit), m_origin(origin), m_scaleX(scaleX), m_scaleY(scaleY)
    {
    }

    [[nodiscard]] MapUnit GetMapUnit() const { return m_unit; }
    [[nodiscard]] Point GetOrigin() const { return m_origin; }
    [[nodiscard]] Fraction GetScaleX() const { return m_scaleX; }
    [[nodiscard]] Fraction GetScaleY() const { return m_scaleY; }
    void SetMapUnit(MapUnit u) { m_unit = u; }
    void SetOrigin(Point p) { m_origin = p; }
    void SetScaleX(Fraction f) { m_scaleX = f; }
    void SetScaleY(Fraction f) { m_scaleY = f; }
    bool operator==(const MapMode&) const = default;

    // Logical units per inch of `unit`, as an exact fraction num/den;
    // MAP_PIXEL answers 0/1 (it has no physical size).
    static void UnitsPerInch(MapUnit unit, long& num, long& den);

private:
    MapUnit m_unit = MAP_PIXEL;
    Point m_origin;
    Fraction m_scaleX;
    Fraction m_scaleY;
};

} // namespace qk
