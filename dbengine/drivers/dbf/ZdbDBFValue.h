// ZdbDBFValue: the text forms of numbers, dates and memo block numbers in
// dBase record fields.
//
//   N(8,2)  "  123.45"   right-aligned, "." as decimal point, C locale
//   D       "19980101"   year, month, day; day number 35796 in the engine
//                        (days since 30 December 1899)
//   M       "0000000012" first block of the value in the memo file
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qk {

class ZdbDBFValue {
public:
    // `text` without blanks (and NULs) at both ends.
    [[nodiscard]] static std::string_view Trim(std::string_view text);
    // The leading number of `text` (trimmed), like strtod in the C locale;
    // 0 when there is none.
    [[nodiscard]] static double ReadNumber(std::string_view text);
    // The field text of `value`, right-aligned in `length` characters with
    // `decimals` digits after the point (the value rounded to them); none
    // when that text is longer than the field or the value is no finite
    // number.
    [[nodiscard]] static std::optional<std::string> FormatNumber(double value, uint8_t length,
                                                                 uint8_t decimals);
    // The day number of an 8-digit date; none for anything else.
    [[nodiscard]] static std::optional<double> ReadDate(std::string_view trimmed);
    // The 8 digits of day number `day` (its integer part, toward zero);
    // none outside the years 1 to 9999.
    [[nodiscard]] static std::optional<std::string> FormatDate(double day);
    // The leading decimal digits of a memo field (trimmed); 0 for none, and
    // for numbers that do not fit 32 bits.
    [[nodiscard]] static uint32_t ReadBlock(std::string_view text);
};

} // namespace qk
