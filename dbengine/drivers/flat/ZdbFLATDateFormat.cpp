// ZdbFLATDateFormat: date and time recognition for the text driver.
#include "dbengine/drivers/flat/ZdbFLATDateFormat.h"

#include "dbengine/core/ZdbTools.h"

#include <cctype>

namespace qk {

namespace {

// Reads 1 to `maxDigits` digits; false when there are none.
bool ReadNumber(std::string_view s, size_t& i, size_t maxDigits, int& out, size_t& digits)
{
    // Reading stops at `maxDigits` even when more digits follow. For example, "12345" with a limit
    // of 4 reads 1234 and leaves i on '5', which makes the caller's separator check fail.
    out = 0;
    digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && digits < maxDigits) {
        out = out * 10 + (s[i] - '0');
        ++i;
        ++digits;
    }
    return digits > 0;
}

// The hour has one or two digits, the minutes exactly two, and the seconds are optional but
// exactly two when present; the whole text must be used. For example, "7:05:30" gives (25200 + 300
// + 30) / 86400 ≈ 0.2955.
bool ReadTime(std::string_view s, double& fraction)
{
    size_t i = 0, digits = 0;
    int h = 0, m = 0, sec = 0;
    if (!ReadNumber(s, i, 2, h, digits) || i >= s.size() || s[i] != ':')
        return false;
    ++i;
    if (!ReadNumber(s, i, 2, m, digits) || digits != 2)
        return false;
    if (i < s.size()) {
        if (s[i] != ':')
            return false;
        ++i;
        if (!ReadNumber(s, i, 2, sec, digits) || digits != 2)
            return false;
    }
    if (i != s.size() || h > 23 || m > 59 || sec > 59)
        return false;
    fraction = (h * 3600 + m * 60 + sec) / 86400.0;
    return true;
}

bool ReadDate(std::string_view s, double& day)
{
    int part[3];
    size_t len[3];
    size_t i = 0;
    char sep = 0;
    // Each of the three parts has one to four digits; the second separator must equal the first,
    // so mixed forms such as "1.2/3" are rejected.
    for (int k = 0; k < 3; ++k) {
        if (!ReadNumber(s, i, 4, part[k], len[k]))
            return false;
        if (k < 2) {
            if (i >= s.size() || (s[i] != '.' && s[i] != '/' && s[i] != '-'))
                return false;
            if (sep && s[i] != sep)
                return false;
            sep = s[i++];
        }
    }
    if (i != s.size())
        return false;
    int y, m, d;
    size_t yearLen;
    // A four-digit first part means year, month, day. Otherwise a '.' separator or a DMY locale
    // means day first, and the rest are month first. Only a two- or four-digit last part is
    // accepted as the year.
    if (len[0] == 4) {
        y = part[0]; m = part[1]; d = part[2]; yearLen = 4;
    } else if (sep == '.' || ZdbTools::GetInternational().GetDateFormat() == DMY) {
        d = part[0]; m = part[1]; y = part[2]; yearLen = len[2];
    } else {
        m = part[0]; d = part[1]; y = part[2]; yearLen = len[2];
    }
    if (yearLen == 2)
        y += y < 30 ? 2000 : 1900;
    else if (yearLen != 4)
        return false;
    // The table lets February have 29 days; the leap test below rejects that day in other years
    // (1900 fails, 2000 passes).
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || d > days[m - 1])
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m == 2 && d == 29 && !leap)
        return false;
    day = ZdbTools::DayNumber(y, m, d);
    return true;
}

} // namespace

ZdbDatabaseType ZdbFLATDateFormat::Recognize(std::string_view text, double& value)
{
    double fraction = 0;
    if (ReadTime(text, fraction)) {
        value = fraction;
        return ZDB_TYPE_TIME;
    }
    // Only the first blank splits date from time, so any further blank makes the time part fail
    // and the result is ZDB_TYPE_OTHER.
    const size_t blank = text.find(' ');
    double day = 0;
    if (blank == std::string_view::npos) {
        if (!ReadDate(text, day))
            return ZDB_TYPE_OTHER;
        value = day;
        return ZDB_TYPE_DATE;
    }
    if (!ReadDate(text.substr(0, blank), day) || !ReadTime(text.substr(blank + 1), fraction))
        return ZDB_TYPE_OTHER;
    value = day + fraction;
    return ZDB_TYPE_TIMESTAMP;
}

} // namespace qk
