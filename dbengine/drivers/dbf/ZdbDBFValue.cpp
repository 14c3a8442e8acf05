// ZdbDBFValue: number, date and block number texts of dBase fields.
#include "dbengine/drivers/dbf/ZdbDBFValue.h"

#include "platform/tools/Date.h"
#include "platform/tools/DecimalText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qk {

namespace {

// Day number of 30 December 1899 (engine day 0) in the calendar's count.
int64_t EngineEpoch()
{
    // The epoch day number is computed on the first call and reused after that.
    static const int64_t epoch = Date(30, 12, 1899).GetDayNumber();
    return epoch;
}

} // namespace

std::string_view ZdbDBFValue::Trim(std::string_view text)
{
    // NULs count as blanks along with spaces, so a field padded with either trims to the same
    // text.
    const auto blank = [](char c) { return c == ' ' || c == '\0'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

double ZdbDBFValue::ReadNumber(std::string_view text)
{
    text = Trim(text);
    double quick = 0;
    // If ReadShortDecimal succeeds, its result is returned as is; otherwise the general parse
    // below runs.
    if (ReadShortDecimal(text, quick))
        return quick;
    bool negative = false;
    // The sign is split off here because from_chars does not accept a leading '+'; for example,
    // "+1.5" reads as 1.5.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // Too large a value becomes HUGE_VAL, and with a minus sign -HUGE_VAL. Text with no number
    // gives 0, while trailing characters are ignored, so "12abc" reads as 12.
    if (r.ec == std::errc::result_out_of_range)
        v = HUGE_VAL;
    else if (r.ec != std::errc())
        v = 0;
    return negative ? -v : v;
}

std::optional<std::string> ZdbDBFValue::FormatNumber(double value, uint8_t length, uint8_t decimals)
{
    if (!std::isfinite(value) || length == 0)
        return std::nullopt;
    // to_chars, not printf: the host's locale must not change the point.
    // The number keeps the field's decimals: one that needs more width is
    // refused rather than rounded to fewer decimals.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // A failed conversion sets n to 400, which is more than any uint8_t length, so the value is
    // refused.
    const size_t n = r.ec == std::errc() ? size_t(r.ptr - buf) : sizeof buf;
    if (n > length)
        return std::nullopt;
    std::string out(length, ' ');
    // The text is right-aligned: 123.45 with length 8 and decimals 2 gives "123.45" (6 characters)
    // after two spaces.
    std::memcpy(out.data() + (length - n), buf, n);
    return out;
}

std::optional<double> ZdbDBFValue::ReadDate(std::string_view trimmed)
{
    if (trimmed.size() != 8)
        return std::nullopt;
    uint32_t ymd = 0;
    for (char c : trimmed) {
        if (c < '0' || c > '9')
            return std::nullopt;
        ymd = ymd * 10 + uint32_t(c - '0');
    }
    const Date date(ymd);
    // Year 0 is refused. For example, "19980101" gives day 35796.
    if (!date.IsValid() || date.GetYear() == 0)
        return std::nullopt;
    return double(date.GetDayNumber() - EngineEpoch());
}

std::optional<std::string> ZdbDBFValue::FormatDate(double day)
{
    // The 1e8 bound keeps the int64 conversion and the sum in range before the year check below.
    if (!std::isfinite(day) || std::fabs(day) > 1e8)
        return std::nullopt;
    const int64_t n = EngineEpoch() + int64_t(std::trunc(day));
    if (n < Date(1, 1, 1).GetDayNumber() || n > Date(31, 12, 9999).GetDayNumber())
        return std::nullopt;
    const Date date = Date::FromDayNumber(n);
    // YYYYMMDD, digits written from the right.
    std::string out(8, '0');
    uint32_t ymd = uint32_t(date.GetYear()) * 10000 + uint32_t(date.GetMonth()) * 100 +
                   uint32_t(date.GetDay());
    // The loop fills indices 7 down to 0. The largest value, 99991231, fits eight digits.
    for (size_t i = 8; i-- > 0; ymd /= 10)
        out[i] = char('0' + ymd % 10);
    return out;
}

uint32_t ZdbDBFValue::ReadBlock(std::string_view text)
{
    text = Trim(text);
    uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        n = n * 10 + uint64_t(c - '0');
        // Checking after every digit means n never exceeds about 4.3e10, so the uint64 cannot
        // wrap; "4294967296" returns 0.
        if (n > 0xFFFFFFFFu)
            return 0;
    }
    return uint32_t(n);
}

} // namespace qk
