// Time of day and durations in HHMMSShh form; the monotonic clock.
// Invariant: FromHundredths never overflows the 32-bit number (hours are
// capped at 4294, the largest that fits).
#include "platform/tools/Time.h"

#include <chrono>
#include <ctime>

namespace qk {

namespace {
// 4294 h 59 min 59.99 s; as HHMMSShh this is 4294595999, just below UINT32_MAX.
constexpr int64_t MAX_HUNDREDTHS = 4294LL * 360000 + 59 * 6000 + 59 * 100 + 99;
}

// The parts are summed as hundredths and renormalised, so overflowing fields carry: Time(1, 90)
// gives 2:30:00.00.
Time::Time(uint32_t hour, uint32_t min, uint32_t sec, uint32_t hundredths)
{
    *this = FromHundredths(int64_t(hour) * 360000 + int64_t(min) * 6000 + int64_t(sec) * 100 +
                           hundredths);
}

Time Time::Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    Time r;
    r.m_time = uint32_t(tm.tm_hour) * 1000000 + uint32_t(tm.tm_min) * 10000 +
               uint32_t(tm.tm_sec % 60) * 100 + uint32_t(ms / 10);
    return r;
}

uint64_t Time::GetClock()
{
    const auto d = std::chrono::steady_clock::now().time_since_epoch();
    // Only differences between calls mean anything: the steady clock's epoch is unspecified, but
    // it never goes back.
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(d).count() / 10);
}

int64_t Time::GetHundredths() const
{
    return int64_t(GetHour()) * 360000 + int64_t(GetMin()) * 6000 + int64_t(GetSec()) * 100 +
           Get100Sec();
}

Time Time::FromHundredths(int64_t h)
{
    if (h < 0)
        h = 0;
    if (h > MAX_HUNDREDTHS)
        h = MAX_HUNDREDTHS;
    Time r;
    // Example: 9015050 hundredths is 25 h, 2 min, 30.50 s, stored as 25023050.
    r.m_time = uint32_t(h / 360000) * 1000000 + uint32_t((h / 6000) % 60) * 10000 +
               uint32_t((h / 100) % 60) * 100 + uint32_t(h % 100);
    return r;
}

} // namespace qk
