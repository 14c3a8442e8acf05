// DecimalText: the quick reading of short decimal numbers in C form, for
// readers of many number fields (table drivers).
#pragma once

#include <cstdint>
#include <string_view>

namespace qk {

// Reads "[-]digits[.digits]" of at most 15 digits exactly as from_chars
// would: mantissa and power of ten are exact doubles, so their quotient is
// the correctly rounded value. False for any other form (from_chars reads
// those).
// Inline: table drivers call it for every number field they test.
inline bool ReadShortDecimal(std::string_view s, double& out)
{
    static constexpr double POWERS[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = p != end && *p == '-';
    p += negative ? 1 : 0;
    // The digits before the point, then those after it; a mantissa of more
    // than 15 digits may wrap here, but is refused below.
    uint64_t mantissa = 0;
    const auto digits = [&] {
        const char* from = p;
        for (unsigned d; p != end && (d = unsigned(static_cast<unsigned char>(*p)) - '0') < 10; ++p)
            mantissa = mantissa * 10 + d;
        return size_t(p - from);
    };
    const size_t whole = digits();
    size_t fraction = 0;
    if (p != end && *p == '.') {
        ++p;
        fraction = digits();
    }
    if (p != end || whole + fraction == 0 || whole + fraction > 15)
        return false;
    const double value = double(mantissa) / POWERS[fraction];
    out = negative ? -value : value;
    return true;
}

} // namespace qk
