// Time: a time of day or a duration held as the number HHMMSShh (hours,
// minutes, seconds, hundredths), plus the process clock in 1/100 s.
#pragma once

#include <compare>
#include <cstdint>

namespace qk {

class Time {
public:
    // 00:00:00.00
    Time() = default;
    explicit Time(uint32_t hhmmsshh) : m_time(hhmmsshh) {}
    Time(uint32_t hour, uint32_t min, uint32_t sec = 0, uint32_t hundredths = 0);
    // Now in local time.
    [[nodiscard]] static Time Now();
    // A monotonic clock in hundredths of a second (for measuring waits).
    [[nodiscard]] static uint64_t GetClock();

    [[nodiscard]] uint32_t GetTime() const { return m_time; }
    void SetTime(uint32_t hhmmsshh) { m_time = hhmmsshh; }
    [[nodiscard]] uint32_t GetHour() const { return m_time / 1000000; }
    [[nodiscard]] uint32_t GetMin() const { return (m_time / 10000) % 100; }
    [[nodiscard]] uint32_t GetSec() const { return (m_time / 100) % 100; }
    [[nodiscard]] uint32_t Get100Sec() const { return m_time % 100; }

    // A time of day: hour < 24, minutes and seconds < 60.
    [[nodiscard]] bool IsValid() const { return GetHour() < 24 && GetMin() < 60 && GetSec() < 60; }

    // The whole value in hundredths, and back (hours may exceed 23 for
    // durations; negative values give 0).
    [[nodiscard]] int64_t GetHundredths() const;
    [[nodiscard]] static Time FromHundredths(int64_t h);

    // Arithmetic on durations; a result below zero is 0.
    friend Time operator+(const Time& a, const Time& b)
    {
        return FromHundredths(a.GetHundredths() + b.GetHundredths());
    }
    friend Time operator-(const Time& a, const Time& b)
    {
        return FromHundredths(a.GetHundredths() - b.GetHundredths());
    }
    Time& operator+=(const Time& t) { return *this = *this + t; }
    Time& operator-=(const Time& t) { return *this = *this - t; }

    // Ordered by duration, so 9:00 comes before 10:00.
    friend std::strong_ordering operator<=>(const Time& a, const Time& b)
    {
        return a.GetHundredths() <=> b.GetHundredths();
    }
    friend bool operator==(const Time& a, const Time& b)
    {
        return a.GetHundredths() == b.GetHundredths();
    }

private:
    uint32_t m_time = 0;
};

} // namespace qk
