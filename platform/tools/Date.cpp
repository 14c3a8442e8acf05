// Date arithmetic through day numbers (days since 0000-12-31 in the
// proleptic Gregorian calendar), computed with the civil-from-days method.
// Invariant: FromDayNumber always yields a valid date.
#include "platform/tools/Date.h"

#include <ctime>

namespace qk {
namespace {

// The day numbers of the first and last dates IsValid accepts; FromDayNumber clamps into this
// range so its result always has a four-digit year.
constexpr int64_t MIN_DAY = 1;       // 0001-01-01
constexpr int64_t MAX_DAY = 3652059; // 9999-12-31

// Days since 1970-01-01 of y-m-d.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Counts January and February as the end of the previous year, so each year starts in March
    // and ends with the leap day.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the steps give era 4 and doe 135080, and 4*146097 + 135080 = 719468, so
    // subtracting 719468 makes that day 0.
    return era * 146097 + int64_t(doe) - 719468;
}

// 1970-based day count to y-m-d.
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Leap days are removed before dividing, so doe 146096, the last day of an era, still gives
    // year 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// daysFromCivil(1,1,1) is negative; negating it and adding one turns any 1970-based count into a
// day number where 0001-01-01 is 1.
const int64_t EPOCH_OFFSET = -daysFromCivil(1, 1, 1) + 1; // day number of 1970-01-01

} // namespace

// Packs the parts unchecked; only IsValid tells whether they form a real date.
Date::Date(uint16_t day, uint16_t month, uint16_t year)
    : m_date(uint32_t(year) * 10000 + uint32_t(month) * 100 + day)
{
}

Date Date::Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return Date(uint16_t(tm.tm_mday), uint16_t(tm.tm_mon + 1), uint16_t(tm.tm_year + 1900));
}

void Date::SetDay(uint16_t d)
{
    // Mod 100 keeps the day in its two digits so it cannot spill into the month; a day the month
    // lacks still results and fails IsValid.
    m_date = GetYear() * 10000u + GetMonth() * 100u + (d % 100);
}
void Date::SetMonth(uint16_t m)
{
    m_date = GetYear() * 10000u + (m % 100) * 100u + GetDay();
}
void Date::SetYear(uint16_t y)
{
    m_date = (y % 10000) * 10000u + GetMonth() * 100u + GetDay();
}

bool Date::IsLeapYear(uint16_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

uint16_t Date::DaysInMonth(uint16_t month, uint16_t year)
{
    static const uint16_t DAYS_IN_MONTH[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : DAYS_IN_MONTH[month - 1];
}

bool Date::IsValid() const
{
    const uint16_t y = GetYear(), m = GetMonth(), d = GetDay();
    // The full quotient catches a year part above 9999 from the raw-number constructor, which
    // GetYear's 16-bit cast could wrap into range.
    return m_date / 10000 <= 9999 && y >= 1 && m >= 1 && m <= 12 && d >= 1 &&
           d <= DaysInMonth(m, y);
}

int64_t Date::GetDayNumber() const
{
    return daysFromCivil(GetYear(), GetMonth(), GetDay()) + EPOCH_OFFSET;
}

Date Date::FromDayNumber(int64_t days)
{
    // Clamping keeps the year in 1..9999, so the 16-bit casts below never truncate.
    if (days < MIN_DAY)
        days = MIN_DAY;
    if (days > MAX_DAY)
        days = MAX_DAY;
    int64_t y;
    unsigned m, d;
    civilFromDays(days - EPOCH_OFFSET, y, m, d);
    return Date(uint16_t(d), uint16_t(m), uint16_t(y));
}

uint16_t Date::GetDayOfWeek() const
{
    // Day number 1 (0001-01-01) was a Monday.
    const int64_t n = GetDayNumber() - 1;
    // % keeps the sign of n, so adding 7 and reducing again maps a negative n into 0..6.
    return uint16_t(((n % 7) + 7) % 7);
}

uint16_t Date::GetDayOfYear() const
{
    return uint16_t(GetDayNumber() - Date(1, 1, GetYear()).GetDayNumber() + 1);
}

} // namespace qk
