// FieldUnit: the units of measurement fields show, and conversion of field
// values between them.
#pragma once

#include <cstdint>
#include <string_view>

namespace qk {

enum class FieldUnit : uint16_t {
    NONE = 0,
    MM = 1,
    CM = 2,
    M = 3,
    KM = 4,
    TWIP = 5,
    POINT = 6,
    PICA = 7,
    INCH = 8,
    FOOT = 9,
    MILE = 10,
    CUSTOM = 11, // a unit of its own; the field shows its custom text
    PERCENT = 12,
    MM_100TH = 13,
};

// The text a field shows after a value of `unit` ("mm", "\"", "%", ...);
// empty for NONE and CUSTOM.
[[nodiscard]] std::string_view GetFieldUnitText(FieldUnit unit);
// Whether values of the unit are lengths (convertible among each other).
[[nodiscard]] bool IsLengthUnit(FieldUnit unit);

// `value` with `digits` decimal places (123 with 1 digit is 12.3) in `from`,
// as a value with the same digits in `to`, rounded half away from zero.
// Between units that are not both lengths the value is returned unchanged.
[[nodiscard]] int64_t ConvertFieldValue(int64_t value, uint16_t digits, FieldUnit from,
                                        FieldUnit to);

} // namespace qk
