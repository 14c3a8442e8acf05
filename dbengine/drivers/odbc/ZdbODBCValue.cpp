// Date numbers, TIMESTAMP_STRUCTs and numbers read from text.
#include "dbengine/drivers/odbc/ZdbODBCValue.h"

#include "dbengine/core/ZdbTools.h"
#include "dbengine/core/ZdbVariable.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qk::odbc {

namespace {

constexpr long SECONDS_PER_DAY = 86400;

} // namespace

double DateNumber(const TIMESTAMP_STRUCT& ts, ZdbDatabaseType type)
{
    // A TIME column drops the date part. Example: 06:00:00 gives 0 + 21600/86400 = 0.25. For other
    // types the same fraction is added to the date's day number.
    const double days = type == ZDB_TYPE_TIME
                            ? 0.0
                            : ZdbTools::DayNumber(ts.year % 10000, ts.month % 100, ts.day % 100);
    return days + double(ts.hour * 3600L + ts.minute * 60L + ts.second) / double(SECONDS_PER_DAY);
}

TIMESTAMP_STRUCT Timestamp(double dayNumber)
{
    // Rounded to the nearest second: a day number rarely holds a time of
    // day exactly, and truncating would lose a second.
    double days = std::trunc(dayNumber);
    // trunc rounds toward zero, so a negative day number leaves a negative fraction, which is
    // moved into the previous day. Example: -1.25 gives days -1 and seconds -21600, which become
    // 64800 seconds (18:00:00) of day -2.
    long seconds = std::lround((dayNumber - days) * double(SECONDS_PER_DAY));
    if (seconds < 0) {
        seconds += SECONDS_PER_DAY;
        days -= 1;
    }
    // Rounding can reach a whole day: 0.9999999 gives 86400 seconds, which become 00:00:00 of the
    // next day.
    if (seconds >= SECONDS_PER_DAY) {
        seconds -= SECONDS_PER_DAY;
        days += 1;
    }
    int year = 0, month = 0, day = 0;
    ZdbTools::CalendarDate(days, year, month, day);
    TIMESTAMP_STRUCT ts{};
    ts.year = SQLSMALLINT(year);
    ts.month = SQLUSMALLINT(month);
    ts.day = SQLUSMALLINT(day);
    ts.hour = SQLUSMALLINT(seconds / 3600);
    ts.minute = SQLUSMALLINT((seconds % 3600) / 60);
    ts.second = SQLUSMALLINT(seconds % 60);
    ts.fraction = 0;
    return ts;
}

String DateText(double dayNumber)
{
    const TIMESTAMP_STRUCT ts = Timestamp(dayNumber);
    char text[48];
    if (ts.hour == 0 && ts.minute == 0 && ts.second == 0)
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", ts.year, ts.month, ts.day);
    else
        std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u", ts.year, ts.month, ts.day,
                      ts.hour, ts.minute, ts.second);
    return String(text);
}

std::optional<double> DayNumberOf(ZdbDatabaseType type, const ZdbVariable& value)
{
    // A value that is not a string is read as a date; an error left by GetDate after ResetError
    // means it holds none.
    if (value.GetType() != ZBX_STRING) {
        value.ResetError();
        const double d = value.GetDate();
        if (value.GetError() != ZBX_ERR_NONE)
            return std::nullopt;
        return d;
    }
    double result = 0;
    if (ZdbTools::DBDateTime(result, ZDB_TYPE_VARCHAR, value))
        return result;
    const String text = value.GetString();
    // When a text is no date, a TIME column still takes a text whose third character is ':', as in
    // 12:30, read as a time of day.
    if (type == ZDB_TYPE_TIME && text.size() >= 3 && text[2] == ':') {
        ZdbTools::DBTime(result, ZDB_TYPE_VARCHAR, value);
        return result;
    }
    return std::nullopt;
}

std::optional<double> ParseDouble(std::string_view text)
{
    // Leading blanks and one '+' are dropped because from_chars accepts neither. Text after the
    // number is ignored, so " 2.5x" gives 2.5; an out-of-range number gives none.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

std::optional<int64_t> ParseInt64(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Unlike ParseDouble, the whole rest of the text must be the number: "12" gives 12, while "12
    // " gives none.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace qk::odbc
