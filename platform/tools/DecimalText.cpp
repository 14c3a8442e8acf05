// DecimalText: short decimal numbers read without from_chars.
#include "platform/tools/DecimalText.h"

#include <cstdint>

namespace qk {

bool ReadShortDecimal(std::string_view s, double& out)
{
    static constexpr double POWERS[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    i += negative ? 1 : 0;
    uint64_t mantissa = 0;
    int digits = 0, fraction = -1; // fraction: digits after the point, -1 before it
    for (; i < s.size(); ++i) {
        const char ch = s[i];
        if (ch >= '0' && ch <= '9') {
            // More than 15 digits is refused, which keeps the mantissa below 10^15 and exact as a
            // double.
            if (++digits > 15)
                return false;
            mantissa = mantissa * 10 + uint64_t(ch - '0');
            if (fraction >= 0)
                ++fraction;
        } else if (ch == '.' && fraction < 0) {
            fraction = 0;
        } else {
            // A second point, a sign after the start or any other character ends the read with
            // false.
            return false;
        }
    }
    if (digits == 0)
        return false;
    // Divides by ten to the count of fraction digits: "12.5" gives 125 / 10, and "5." has fraction
    // 0 and divides by 1.
    const double value = double(mantissa) / POWERS[fraction > 0 ? fraction : 0];
    out = negative ? -value : value;
    return true;
}

} // namespace qk
