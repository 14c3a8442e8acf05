// Date: a calendar date held as the number YYYYMMDD (proleptic Gregorian),
// with validity checks and day arithmetic.
#pragma once

#include <compare>
#include <cstdint>

namespace qk {

class Date {
public:
    // The empty date (number 0); not valid.
    Date() = default;
    explicit Date(uint32_t yyyymmdd) : m_date(yyyymmdd) {}
    Date(uint16_t day, uint16_t month, uint16_t year);
    // Today in local time.
    [[nodiscard]] static Date Today();

    [[nodiscard]] uint32_t GetDate() const { return m_date; }
    void SetDate(uint32_t yyyymmdd) { m_date = yyyymmdd; }
    [[nodiscard]] uint16_t GetDay() const { return uint16_t(m_date % 100); }
    [[nodiscard]] uint16_t GetMonth() const { return uint16_t((m_date / 100) % 100); }
    [[nodiscard]] uint16_t GetYear() const { return uint16_t(m_date / 10000); }
    void SetDay(uint16_t d);
    void SetMonth(uint16_t m);
    void SetYear(uint16_t y);

    // Year 1..9999, month 1..12, day within the month.
    [[nodiscard]] bool IsValid() const;
    [[nodiscard]] static bool IsLeapYear(uint16_t year);
    [[nodiscard]] static uint16_t DaysInMonth(uint16_t month, uint16_t year);
    [[nodiscard]] uint16_t GetDaysInMonth() const { return DaysInMonth(GetMonth(), GetYear()); }
    // 0 = Monday ... 6 = Sunday; only meaningful for a valid date.
    [[nodiscard]] uint16_t GetDayOfWeek() const;
    // 1 = 1 January.
    [[nodiscard]] uint16_t GetDayOfYear() const;

    // Day number: 1 for 0001-01-01. Only meaningful for a valid date.
    [[nodiscard]] int64_t GetDayNumber() const;
    // The date of a day number; clamped to 0001-01-01 .. 9999-12-31.
    [[nodiscard]] static Date FromDayNumber(int64_t days);

    // Day arithmetic (clamped to the valid range).
    Date& operator+=(int64_t days)
    {
        *this = FromDayNumber(GetDayNumber() + days);
        return *this;
    }
    Date& operator-=(int64_t days) { return *this += -days; }
    friend Date operator+(Date d, int64_t days) { return d += days; }
    friend Date operator-(Date d, int64_t days) { return d -= days; }
    // Days from b to a.
    friend int64_t operator-(const Date& a, const Date& b)
    {
        return a.GetDayNumber() - b.GetDayNumber();
    }

    friend auto operator<=>(const Date&, const Date&) = default;

private:
    uint32_t m_date = 0;
};

} // namespace qk
