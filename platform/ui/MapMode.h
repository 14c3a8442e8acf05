// MapMode: the logical unit, origin and scale an output device draws in.
#pragma once

#include "platform/ui/Fraction.h"
#include "platform/ui/Geometry.h"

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
    explicit MapMode(MapUnit unit) : unit_(unit) {}
    // Origin is in logical units and is added to every logical coordinate
    // before scaling; the scale multiplies the unit's natural size.
    MapMode(MapUnit unit, Point origin, Fraction scaleX, Fraction scaleY)
        : unit_(unit), origin_(origin), scaleX_(scaleX), scaleY_(scaleY)
    {
    }

    [[nodiscard]] MapUnit GetMapUnit() const { return unit_; }
    [[nodiscard]] Point GetOrigin() const { return origin_; }
    [[nodiscard]] Fraction GetScaleX() const { return scaleX_; }
    [[nodiscard]] Fraction GetScaleY() const { return scaleY_; }
    void SetMapUnit(MapUnit u) { unit_ = u; }
    void SetOrigin(Point p) { origin_ = p; }
    void SetScaleX(Fraction f) { scaleX_ = f; }
    void SetScaleY(Fraction f) { scaleY_ = f; }
    bool operator==(const MapMode&) const = default;

    // Logical units per inch of `unit`, as an exact fraction num/den;
    // MAP_PIXEL answers 0/1 (it has no physical size).
    static void UnitsPerInch(MapUnit unit, long& num, long& den);

private:
    MapUnit unit_ = MAP_PIXEL;
    Point origin_;
    Fraction scaleX_;
    Fraction scaleY_;
};

} // namespace qk
