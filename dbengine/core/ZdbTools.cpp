// ZdbTools: SQL text from values and values from text.
//
// Day numbers count from 30 December 1899 (day 0), so 1 January 1900 is
// day 2; the fraction of a day is the time of day. Date and time texts are
// read by the number formatter of the engine's language, the one the text
// driver reads files with, so literals and files always agree: the
// language's order with one- or two-digit parts, or ISO year-month-day,
// each checked for a real calendar date. Literal texts always
// double an inner quote, so a value can never end its literal early.
#include "dbengine/core/ZdbTools.h"

#include "dbengine/core/ZdbLikePattern.h"
#include "dbengine/core/ZdbVariable.h"
#include "platform/numberformat/QkNumberFormatter.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qk {

namespace {

std::atomic<bool> gCodePointOrder{false};

// The collation language of the process locale (gCodePointOrder set for C
// and POSIX).
LanguageType ProcessCollationLanguage()
{
    bool codePoint = false;
    const LanguageType language = ZdbTools::CollationLanguageOf(
        std::getenv("LC_ALL"), std::getenv("LC_COLLATE"), std::getenv("LANG"), codePoint);
    gCodePointOrder = codePoint;
    return language;
}

// The conventions in force: the text order of the process locale, dates and
// numbers in US English, until a host sets its own.
International& Intl()
{
    static International intl(ProcessCollationLanguage(), LANGUAGE_ENGLISH_US);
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

// Reads date, time and number texts as the text driver reads its files.
QkNumberFormatter& Formatter()
{
    static QkNumberFormatter formatter(Intl().GetFormatLanguage());
    return formatter;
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
void ZdbTools::SetInternational(const International& intl, bool codePointOrder)
{
    Intl() = intl;
    gCodePointOrder = codePointOrder;
    Formatter() = QkNumberFormatter(intl.GetFormatLanguage());
}

bool ZdbTools::IsCodePointOrder()
{
    Intl(); // reads the process locale once
    return gCodePointOrder;
}

LanguageType ZdbTools::CollationLanguageOf(const char* lcAll, const char* lcCollate,
                                           const char* lang, bool& codePoint)
{
    std::string_view name;
    for (const char* v : {lcAll, lcCollate, lang}) {
        if (v && *v) {
            name = v;
            break;
        }
    }
    const std::string_view base = name.substr(0, std::min(name.find('.'), name.find('@')));
    codePoint = base.empty() || base == "C" || base == "POSIX";
    return codePoint ? LANGUAGE_ENGLISH_US : International::GetLanguageOfLocale(name);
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
    return ZdbLikePattern(pattern, escape, CHARSET_SYSTEM).Matches(text);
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
    ReadDouble(type, value, result);
    return result;
}

bool ZdbTools::ReadDouble(ZdbDatabaseType type, const ZdbVariable& value, double& result)
{
    result = 0;
    // A value holding text is read as text whatever the column type.
    if (value.GetType() != ZBX_STRING) {
        const bool date =
            type == ZDB_TYPE_DATE || type == ZDB_TYPE_TIME || type == ZDB_TYPE_TIMESTAMP;
        result = date ? value.GetDate() : value.GetDouble();
        return true;
    }
    double v = 0;
    switch (ReadText(value.GetString(), v)) {
    case TEXT_NUMBER:
    case TEXT_DATE:
    case TEXT_TIME:
    case TEXT_DATETIME: result = v; return true;
    default: return false;
    }
}

ZdbTools::TextKind ZdbTools::ReadText(const String& text, double& value)
{
    // The C form of a number first ("1.5" in every language), then what the
    // language reads: its numbers, dates (or ISO dates), times, date-times.
    const std::string_view s = text;
    double d = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    if (!s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size()) {
        value = d;
        return TEXT_NUMBER;
    }
    uint32_t key = QkNumberFormatter::KEY_STANDARD;
    if (!Formatter().IsNumberFormat(text, key, d))
        return TEXT_NONE;
    value = d;
    switch (QkNumberFormatter::GetType(key)) {
    case NUMBERFORMAT_DATE: return TEXT_DATE;
    case NUMBERFORMAT_TIME: return TEXT_TIME;
    case NUMBERFORMAT_DATETIME: return TEXT_DATETIME;
    default: return TEXT_NUMBER;
    }
}

bool ZdbTools::DBDateTime(double& result, ZdbDatabaseType type, const ZdbVariable& value)
{
    result = 0;
    if (type != ZDB_TYPE_CHAR && type != ZDB_TYPE_VARCHAR) {
        result = value.GetDate();
        return false;
    }
    if (value.GetType() != ZBX_STRING) {
        result = value.GetDouble();
        return false;
    }
    double v = 0;
    switch (ReadText(value.GetString(), v)) {
    case TEXT_DATE:
    case TEXT_DATETIME: result = v; return true;
    case TEXT_NUMBER:
    case TEXT_TIME: result = v; return false;
    default: return false;
    }
}

bool ZdbTools::DBTime(double& result, ZdbDatabaseType type, const ZdbVariable& value)
{
    result = 0;
    if (type != ZDB_TYPE_CHAR && type != ZDB_TYPE_VARCHAR) {
        result = value.GetDate();
        return false;
    }
    if (value.GetType() != ZBX_STRING) {
        result = value.GetDouble();
        return false;
    }
    double v = 0;
    switch (ReadText(value.GetString(), v)) {
    case TEXT_DATETIME: result = v - std::floor(v); break;
    case TEXT_NUMBER:
    case TEXT_TIME: result = v; break;
    default: break;
    }
    return false;
}

bool ZdbTools::ReadNumberLiteral(std::string_view text, double& value)
{
    const char* end = text.data() + text.size();
    double d = 0;
    const auto r = std::from_chars(text.data(), end, d);
    if (text.empty() || r.ptr != end)
        return false;
    if (r.ec == std::errc()) {
        value = d;
        return true;
    }
    if (r.ec != std::errc::result_out_of_range)
        return false;
    // Out of range: too large when the text's decimal magnitude is positive,
    // else too small (which reads as 0, as the C library reads it).
    long magnitude = 0;
    bool seenDigit = false, afterPoint = false;
    size_t i = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (c == '.') {
            afterPoint = true;
        } else if (IsDigit(c)) {
            if (!seenDigit && c != '0')
                seenDigit = true;
            if (seenDigit && !afterPoint)
                ++magnitude;
            else if (!seenDigit && afterPoint)
                --magnitude;
        }
    }
    if (i < text.size()) {
        long exponent = 0;
        const bool negative = i + 1 < text.size() && text[i + 1] == '-';
        for (++i; i < text.size(); ++i)
            if (IsDigit(text[i]) && exponent < 100000)
                exponent = exponent * 10 + (text[i] - '0');
        magnitude += negative ? -exponent : exponent;
    }
    if (magnitude > 0)
        return false;
    value = 0;
    return true;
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

bool ZdbTools::IsNumberType(ZdbDatabaseType type)
{
    switch (type) {
    case ZDB_TYPE_LONG:
    case ZDB_TYPE_DECIMAL:
    case ZDB_TYPE_NUMERIC:
    case ZDB_TYPE_TINYINT:
    case ZDB_TYPE_SMALLINT:
    case ZDB_TYPE_INTEGER:
    case ZDB_TYPE_REAL:
    case ZDB_TYPE_FLOAT:
    case ZDB_TYPE_DOUBLE:
    case ZDB_TYPE_DATE:
    case ZDB_TYPE_TIME:
    case ZDB_TYPE_TIMESTAMP: return true;
    default: return false;
    }
}

} // namespace qk
