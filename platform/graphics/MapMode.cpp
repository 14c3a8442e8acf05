// MapMode: the logical unit table.
//
// The table gives each unit's size as an exact number of units per inch so
// that conversions stay in integer arithmetic (see MapModeConverter).
#include "platform/graphics/MapMode.h"

namespace qk {

void MapMode::UnitsPerInch(MapUnit unit, long& num, long& den)
{
    num = 0; // a value outside the table reads as pixels
    den = 1;
    switch (unit) {
    case MAP_100TH_MM: num = 2540; break;
    case MAP_10TH_MM: num = 254; break;
    case MAP_MM:
        num = 127;
        den = 5;
        break; // 25.4 mm
    case MAP_CM:
        num = 127;
        den = 50;
        break; // 2.54 cm
    case MAP_1000TH_INCH: num = 1000; break;
    case MAP_100TH_INCH: num = 100; break;
    case MAP_10TH_INCH: num = 10; break;
    case MAP_INCH: num = 1; break;
    case MAP_POINT: num = 72; break;
    case MAP_TWIP: num = 1440; break;
    case MAP_PIXEL: num = 0; break;
    }
}

} // namespace qk
