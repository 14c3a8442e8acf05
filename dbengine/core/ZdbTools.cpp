// ZdbTools: SQL text from values and values from text.
//
// Day numbers count from 30 December 1899 (day 0), so 1 January 1900 is
// day 2; the fraction of a day is the time of day. Literal texts always
// double an inner quote, so a value can never end its literal early.
#include "dbengine/core/ZdbTools.h"

#include "dbengine/core/ZdbVariable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qk {

namespace {

// The conventions in force; US English until a host sets its own.
International& Intl()
{
    static International intl(LANGUAGE_ENGLISH_US);
    return intl;
}

// A one-character separator of the settings; 0 when it is longer (such a
// separator never matches a single character of the text).
char SepChar(const String& sep)
{
    return sep.size() == 1 ? sep[0] : 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Days from 1 March of year 0 (proleptic Gregorian), the usual civil form.
long DaysFromCivil(long y, long m, long d)
{
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

const long DAY0 = DaysFromCivil(1899, 12, 30);

bool IsValidDate(long y, long m, long d)
{
    if (m < 1 || m > 12 || d < 1)
        return false;
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    long last = DAYS[m - 1];
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))
        last = 29;
    return d <= last;
}

String DateText(double dayNumber)
{
    int y = 0, m = 0, d = 0;
    ZdbTools::CalendarDate(dayNumber, y, m, d);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", y, m, d);
    return String(buf);
}

String TimeText(double dayNumber)
{
    const double frac = dayNumber - std::trunc(dayNumber);
    const long s = static_cast<long>(std::trunc(frac * 86400));
    const long h = s / 3600;
    const long mi = (s - 3600 * h) / 60;
    const long se = s % 60;
    char buf[80];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", h, mi, se);
    return String(buf);
}

String Quoted(const String& text, bool quote)
{
    return quote ? ZdbTools::SetQuotation(text, "'", "''") : text;
}

} // namespace

const International& ZdbTools::GetInternational()
{
    return Intl();
}
void ZdbTools::SetInternational(const International& intl)
{
    Intl() = intl;
}

String ZdbTools::SetQuotation(const String& text, const String& quote, const String& replacement)
{
    String result = quote + text;
    if (!quote.empty()) {
        size_t pos = result.find(quote, quote.size());
        while (pos != String::npos) {
            result.replace(pos, quote.size(), replacement);
            pos = result.find(quote, pos + replacement.size());
        }
    }
    result += quote;
    return result;
}

bool ZdbTools::Match(const char* pattern, const char* text, char escape)
{
    // Greedy matching with one backtrack point (the last "%"): on a
    // mismatch the "%" takes one more character of the text. Characters
    // compare ignoring case (ASCII letters), the one after a "%" included.
    const char* p = pattern;
    const char* t = text;
    const char* starP = nullptr;
    const char* starT = nullptr;
    while (*t) {
        if (*p == '%') {
            while (*p == '%')
                ++p;
            if (!*p)
                return true;
            starP = p;
            starT = t;
            continue;
        }
        bool ok = false;
        const char* next = p;
        if (*p == '_') {
            ok = true;
            next = p + 1;
        } else if (*p) {
            const char* lit = p;
            if (escape && *p == escape && (p[1] == '_' || p[1] == '%'))
                lit = p + 1;
            ok = AsciiToUpper(*t) == AsciiToUpper(*lit);
            next = lit + 1;
        }
        if (ok) {
            p = next;
            ++t;
        } else if (starP) {
            p = starP;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (*p == '%')
        ++p;
    return *p == '\0';
}

String ZdbTools::DBString(ZdbDatabaseType type, const ZbxValue& value, bool quote)
{
    const uint16_t vt = value.GetType();
    if (vt == ZBX_EMPTY || vt == ZBX_NULL)
        return String(" NULL ");
    switch (type) {
    case ZDB_TYPE_CHAR:
    case ZDB_TYPE_VARCHAR:
    case ZDB_TYPE_LONGVARCHAR: return Quoted(value.GetString(), quote);
    case ZDB_TYPE_DECIMAL:
    case ZDB_TYPE_NUMERIC:
    case ZDB_TYPE_REAL:
    case ZDB_TYPE_FLOAT:
    case ZDB_TYPE_DOUBLE:
    case ZDB_TYPE_CURRENCY:
        // A number already has the C form; only text is written in the
        // locale's form.
        if (vt == ZBX_STRING)
            return DBDouble(value.GetString().c_str());
        return value.GetString();
    case ZDB_TYPE_DATE: return Quoted(DateText(value.GetDate()), quote);
    case ZDB_TYPE_TIME: return Quoted(TimeText(value.GetDate()), quote);
    case ZDB_TYPE_TIMESTAMP: {
        const double d = value.GetDate();
        return Quoted(DateText(d) + " " + TimeText(d), quote);
    }
    case ZDB_TYPE_BIT: return String(value.GetDouble() != 0 ? "TRUE" : "FALSE");
    default: return value.GetString();
    }
}

String ZdbTools::DBString(ZdbDatabaseType type, const ZdbVariable& value, bool quote)
{
    return DBString(type, static_cast<const ZbxValue&>(value), quote);
}

double ZdbTools::ToDouble(ZdbDatabaseType type, const ZdbVariable& value)
{
    double result = 0;
    if (type == ZDB_TYPE_CHAR || type == ZDB_TYPE_VARCHAR) {
        if (!DBDateTime(result, type, value))
            DBTime(result, type, value);
        return result;
    }
    return value.GetDouble();
}

bool ZdbTools::DBDateTime(double& result, ZdbDatabaseType type, const ZdbVariable& value)
{
    if (type != ZDB_TYPE_CHAR && type != ZDB_TYPE_VARCHAR) {
        result = value.GetDate();
        return false;
    }
    if (value.GetType() == ZBX_DOUBLE) {
        result = value.GetDouble();
        return false;
    }
    String text = value.GetString();
    if (text.GetTokenCount(' ') < 2)
        text += " 00:00:00";
    const String datePart = text.GetToken(0, ' ');
    const String timePart = text.GetToken(1, ' ');

    if (datePart.GetTokenCount('/') == 2) {
        result = value.GetDouble();
        return false;
    }
    char sep = SepChar(Intl().GetDateSep());
    if (!sep || datePart.GetTokenCount(sep) != 3) {
        sep = 0;
        for (char c : {'.', '/', '-'}) {
            if (datePart.GetTokenCount(c) == 3) {
                sep = c;
                break;
            }
        }
        if (!sep) {
            result = 0;
            return false;
        }
    }
    int order = Intl().GetDateFormat();
    if (datePart.size() >= 6 && datePart[4] == '/')
        order = 2;
    String tok[3] = {datePart.GetToken(0, sep), datePart.GetToken(1, sep),
                     datePart.GetToken(2, sep)};
    String sDay, sMonth, sYear;
    switch (order) {
    case 1:
        sDay = tok[0];
        sMonth = tok[1];
        sYear = tok[2];
        break;
    case 2:
        sYear = tok[0];
        sMonth = tok[1];
        sDay = tok[2];
        break;
    default:
        sMonth = tok[0];
        sDay = tok[1];
        sYear = tok[2];
        break;
    }
    if (sYear.size() == 2)
        sYear = "19" + sYear;
    const long day = sDay.ToUInt16() % 100;
    const long month = sMonth.ToUInt16() % 100;
    const long year = sYear.ToUInt16() % 10000;
    // A day or month that names no calendar date is no date (it would
    // otherwise roll into another one).
    if (!IsValidDate(year, month, day)) {
        result = 0;
        return false;
    }
    const long h = timePart.GetToken(0, ':').ToInt32();
    const long mi = timePart.GetToken(1, ':').ToInt32();
    const long s = timePart.GetToken(2, ':').ToInt32();
    result = DayNumber(int(year), int(month), int(day)) + double(h * 3600 + mi * 60 + s) / 86400.0;
    return true;
}

bool ZdbTools::DBTime(double& result, ZdbDatabaseType type, const ZdbVariable& value)
{
    if (type != ZDB_TYPE_CHAR && type != ZDB_TYPE_VARCHAR) {
        result = value.GetDate();
        return false;
    }
    const String text = value.GetString().substr(0, 10);
    if (text.size() >= 3 && text[2] == ':') {
        const char* p = text.c_str();
        const long h = GetNumber(p);
        const long m = GetNumber(p);
        const long s = GetNumber(p);
        result = double(h * 3600 + m * 60 + s) / 86400.0;
    } else {
        result = value.GetDouble();
    }
    return false;
}

String ZdbTools::DBDouble(const char* text)
{
    String out;
    bool decimalDone = false;
    const char thousands = SepChar(Intl().GetNumThousandSep());
    const char decimal = SepChar(Intl().GetNumDecimalSep());
    for (const char* p = text; p && *p; ++p) {
        if (thousands && *p == thousands)
            continue;
        if (!decimalDone && decimal && *p == decimal) {
            out += '.';
            decimalDone = true;
            continue;
        }
        out += *p;
    }
    return out;
}

double ZdbTools::DayNumber(int year, int month, int day)
{
    return double(DaysFromCivil(year, month, day) - DAY0);
}

void ZdbTools::CalendarDate(double dayNumber, int& year, int& month, int& day)
{
    // Inverse of DaysFromCivil.
    long z = static_cast<long>(std::trunc(dayNumber)) + DAY0 + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

long GetNumber(const char*& p)
{
    if (!p || !IsDigit(*p))
        return 0;
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    p = end;
    if (*p && !IsLetter(*p))
        ++p;
    return n;
}

} // namespace qk
