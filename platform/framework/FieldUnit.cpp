// FieldUnit: lengths are converted through millimetres in double precision
// (exact for the sizes fields hold) and rounded once at the end.
#include "platform/framework/FieldUnit.h"

#include <cmath>
#include <limits>

namespace qk {

namespace {

// Millimetres per unit; 0 for units that are not lengths.
double MillimetresPer(FieldUnit unit)
{
    // Each factor is the millimetres in one unit, e.g. POINT = 25.4 / 72, about 0.3528 mm.
    switch (unit) {
    case FieldUnit::MM: return 1.0;
    case FieldUnit::CM: return 10.0;
    case FieldUnit::M: return 1000.0;
    case FieldUnit::KM: return 1000000.0;
    case FieldUnit::TWIP: return 25.4 / 1440.0;
    case FieldUnit::POINT: return 25.4 / 72.0;
    case FieldUnit::PICA: return 25.4 / 6.0;
    case FieldUnit::INCH: return 25.4;
    case FieldUnit::FOOT: return 304.8;
    case FieldUnit::MILE: return 1609344.0;
    case FieldUnit::MM_100TH: return 0.01;
    // NONE, CUSTOM and PERCENT get 0, which IsLengthUnit reads as not a length.
    default: return 0.0;
    }
}

} // namespace

std::string_view GetFieldUnitText(FieldUnit unit)
{
    switch (unit) {
    case FieldUnit::MM: return "mm";
    case FieldUnit::CM: return "cm";
    case FieldUnit::M: return "m";
    case FieldUnit::KM: return "km";
    case FieldUnit::TWIP: return "twips";
    case FieldUnit::POINT: return "pt";
    case FieldUnit::PICA: return "pi";
    case FieldUnit::INCH: return "\"";
    case FieldUnit::FOOT: return "ft";
    case FieldUnit::MILE: return "miles";
    case FieldUnit::PERCENT: return "%";
    case FieldUnit::MM_100TH: return "/100mm";
    // NONE, CUSTOM and any unlisted value give an empty view.
    default: return {};
    }
}

bool IsLengthUnit(FieldUnit unit)
{
    return MillimetresPer(unit) > 0.0;
}

// digits goes unused: both sides keep the same decimal places, so the ratio of factors alone gives
// the result. E.g. 100 INCH with 2 digits (1.00") gives 100 * 25.4 / 1 = 2540, that is 25.40 mm.
int64_t ConvertFieldValue(int64_t value, uint16_t, FieldUnit from, FieldUnit to)
{
    const double f = MillimetresPer(from), t = MillimetresPer(to);
    // Equal units return the value untouched and skip the double round trip.
    if (f <= 0.0 || t <= 0.0 || from == to)
        return value;
    // std::round rounds halves away from zero, as the header promises.
    const double result = std::round(double(value) * f / t);
    // Results are clamped to half the largest int64, in both directions.
    constexpr double LIMIT = double(std::numeric_limits<int64_t>::max() / 2);
    if (result > LIMIT)
        return int64_t(LIMIT);
    if (result < -LIMIT)
        return -int64_t(LIMIT);
    return int64_t(result);
}

} // namespace qk
