// QkNumberFormatter: number, date and time recognition and the saved form.
//
// IsNumberFormat writes its results only on success. Day numbers count from
// 30 December 1899 (day 0), as the engine's date values do.
//
// Invariants:
//  1. The separators are 1 to 4 bytes, hold no digit, and the decimal and
//     thousands separators differ; Load refuses a form that breaks this.
#include "platform/numberformat/QkNumberFormatter.h"

#include "platform/tools/Assert.h"
#include "platform/tools/BinaryReader.h"
#include "platform/tools/Date.h"
#include "platform/tools/QkStream.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace qk {

namespace {

// The saved form opens with these four bytes and a version; Load refuses any other.
constexpr char FORM_MAGIC[4] = {'Q', 'k', 'N', 'F'};
constexpr uint16_t FORM_VERSION = 1;
constexpr size_t MAX_SEPARATOR = 4;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!IsDigit(c))
            return false;
    return true;
}

// The value of 1 to `maxLen` digits; false for anything else.
bool ToUInt(std::string_view s, size_t maxLen, unsigned& out)
{
    if (!AllDigits(s) || s.size() > maxLen)
        return false;
    unsigned v = 0;
    for (char c : s)
        v = v * 10 + unsigned(c - '0');
    out = v;
    return true;
}

// An empty what never matches. Otherwise an empty separator would match everywhere, and
// ParseNumber would step forward by zero bytes.
bool StartsWith(std::string_view s, size_t pos, std::string_view what)
{
    return !what.empty() && s.substr(pos, what.size()) == what;
}

bool SoundSeparator(const String& sep)
{
    if (sep.empty() || sep.size() > MAX_SEPARATOR)
        return false;
    for (char c : sep)
        if (IsDigit(c))
            return false;
    return true;
}

int64_t DayZero()
{
    static const int64_t DAY_ZERO = Date(30, 12, 1899).GetDayNumber();
    return DAY_ZERO;
}

} // namespace

// Each separator comes from the language only if it keeps invariant 1; otherwise the member keeps
// its initial value. The decimal and thousands separators are taken as a pair, so they cannot end
// up equal.
QkNumberFormatter::QkNumberFormatter(LanguageType language) : m_language(language)
{
    const International intl(language);
    m_dateOrder = intl.GetDateFormat();
    if (SoundSeparator(intl.GetDateSep()))
        m_dateSep = intl.GetDateSep();
    if (SoundSeparator(intl.GetTimeSep()))
        m_timeSep = intl.GetTimeSep();
    if (SoundSeparator(intl.GetNumDecimalSep()) && SoundSeparator(intl.GetNumThousandSep()) &&
        intl.GetNumDecimalSep() != intl.GetNumThousandSep()) {
        m_decimalSep = intl.GetNumDecimalSep();
        m_thousandSep = intl.GetNumThousandSep();
    }
    QK_ASSERT(hasSoundSettings(), "QkNumberFormatter", "the language's separators are usable (1)");
}

// Checks invariant 1, plus the range 1 to 9900 for the first year of the two-digit year window.
bool QkNumberFormatter::hasSoundSettings() const
{
    return SoundSeparator(m_dateSep) && SoundSeparator(m_timeSep) && SoundSeparator(m_decimalSep) &&
           SoundSeparator(m_thousandSep) && m_decimalSep != m_thousandSep && m_year2000 >= 1 &&
           m_year2000 <= 9900;
}

void QkNumberFormatter::SetYear2000(uint16_t year)
{
    // A year outside the range is ignored, and the old one is kept.
    if (year >= 1 && year <= 9900)
        m_year2000 = year;
    QK_ASSERT(hasSoundSettings(), "QkNumberFormatter::SetYear2000", "the settings stay sound (1)");
}

uint16_t QkNumberFormatter::GetType(uint32_t formatKey)
{
    switch (formatKey) {
    case KEY_STANDARD: return NUMBERFORMAT_NUMBER;
    case KEY_PERCENT: return NUMBERFORMAT_PERCENT;
    case KEY_SCIENTIFIC: return NUMBERFORMAT_SCIENTIFIC;
    case KEY_DATE: return NUMBERFORMAT_DATE;
    case KEY_TIME: return NUMBERFORMAT_TIME;
    case KEY_DATETIME: return NUMBERFORMAT_DATETIME;
    }
    return NUMBERFORMAT_UNDEFINED;
}

// Tries a number first. If the text holds a blank or tab, it then tries only date plus time;
// otherwise it tries date alone, then time alone. So "31.12.2023 14:30" with "." as date separator
// gives the day number plus 52200/86400 under KEY_DATETIME, while "1 2" is refused outright.
bool QkNumberFormatter::IsNumberFormat(const String& text, uint32_t& formatKey, double& value) const
{
    const String s(Trim(text));
    if (s.empty())
        return false;
    uint32_t key = KEY_STANDARD;
    double v = 0;
    if (ParseNumber(s, key, v)) {
        formatKey = key;
        value = v;
        return true;
    }
    // A date, possibly followed by blanks and a time.
    const size_t blank = s.find_first_of(" \t");
    if (blank != String::npos) {
        double d = 0, t = 0;
        if (ParseDate(String(s.substr(0, blank)), d) &&
            ParseTime(String(Trim(std::string_view(s).substr(blank))), t)) {
            formatKey = KEY_DATETIME;
            value = d + t;
            return true;
        }
        return false;
    }
    if (ParseDate(s, v)) {
        formatKey = KEY_DATE;
        value = v;
        return true;
    }
    if (ParseTime(s, v)) {
        formatKey = KEY_TIME;
        value = v;
        return true;
    }
    return false;
}

// [sign] digits with optional thousands groups [decimal digits]
// [E [sign] digits] [%]; at least one digit before the exponent.
bool QkNumberFormatter::ParseNumber(const String& text, uint32_t& key, double& value) const
{
    // Builds plain as C-form text, so from_chars can read it whatever the language's separators
    // are. With "." for thousands and "," for decimal, "-1.234,5" becomes "-1234.5". The text must
    // not be empty, since s[0] is read first.
    const std::string_view s = text;
    std::string plain; // the number in C form for from_chars
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-') {
        if (s[i] == '-')
            plain += '-';
        ++i;
    }
    size_t intDigits = 0, groupDigits = 0;
    bool grouped = false;
    while (i < s.size()) {
        if (IsDigit(s[i])) {
            plain += s[i++];
            ++intDigits;
            ++groupDigits;
        } else if (StartsWith(s, i, m_thousandSep) && intDigits > 0 &&
                   (!grouped || groupDigits == 3) && (grouped || groupDigits <= 3)) {
            grouped = true;
            groupDigits = 0;
            i += m_thousandSep.size();
        } else {
            break;
        }
    }
    // The last group must also have 3 digits, so with "," for thousands "1,23" is refused.
    if (grouped && groupDigits != 3)
        return false;
    size_t fracDigits = 0;
    if (StartsWith(s, i, m_decimalSep)) {
        i += m_decimalSep.size();
        plain += '.';
        while (i < s.size() && IsDigit(s[i])) {
            plain += s[i++];
            ++fracDigits;
        }
    }
    // At least one digit is needed before or after the decimal separator. ".5" passes, but a lone
    // sign does not.
    if (intDigits + fracDigits == 0)
        return false;
    key = KEY_STANDARD;
    // An exponent needs at least one digit and switches the key to KEY_SCIENTIFIC. "1e" fails,
    // while "2.5E-3" gives 0.0025.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            plain += s[i++];
        size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) {
            plain += s[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
        key = KEY_SCIENTIFIC;
    }
    bool percent = false;
    // A percent sign is accepted only without an exponent, and it divides the value by 100. "5%"
    // gives 0.05 with KEY_PERCENT, while "1e2%" fails on the leftover sign.
    if (i < s.size() && s[i] == '%' && key == KEY_STANDARD) {
        percent = true;
        ++i;
    }
    // Leftover text refuses the whole number. This is how "12.05.2023" fails here and moves on to
    // the date parser.
    if (i != s.size())
        return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    // from_chars must consume all of plain, and an out-of-range value such as "1e999" reports an
    // error. So any accepted value is a finite double.
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(v))
        return false;
    if (percent) {
        v /= 100.0;
        key = KEY_PERCENT;
    }
    value = v;
    return true;
}

// Three parts separated by one separator (the language's, ".", "/" or "-"),
// in the language's order; a first part of four digits is a year (ISO order).
bool QkNumberFormatter::ParseDate(const String& text, double& value) const
{
    const std::string_view s = text;
    String sep;
    // The first candidate found anywhere in the text becomes the only separator, checking the
    // language's own first. With "." as the language's separator, "2023-12-31" is split on "-".
    for (const std::string_view cand : {std::string_view(m_dateSep), std::string_view("."),
                                        std::string_view("/"), std::string_view("-")}) {
        if (s.find(cand) != std::string_view::npos) {
            sep = String(cand);
            break;
        }
    }
    if (sep.empty())
        return false;
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        parts.push_back(
            s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            break;
        start = at + sep.size();
        // A fourth part stops the split early; anything other than three parts refuses the text.
        if (parts.size() > 3)
            return false;
    }
    if (parts.size() != 3)
        return false;
    DateOrder order = m_dateOrder;
    // A four-digit first part overrides the language's order. So "2023/12/31" is read as year,
    // month, day even in a DMY language.
    if (parts[0].size() == 4)
        order = YMD;
    std::string_view dayPart, monthPart, yearPart;
    switch (order) {
    case MDY:
        monthPart = parts[0];
        dayPart = parts[1];
        yearPart = parts[2];
        break;
    case DMY:
        dayPart = parts[0];
        monthPart = parts[1];
        yearPart = parts[2];
        break;
    case YMD:
        yearPart = parts[0];
        monthPart = parts[1];
        dayPart = parts[2];
        break;
    }
    unsigned day = 0, month = 0, year = 0;
    if (!ToUInt(dayPart, 2, day) || !ToUInt(monthPart, 2, month) || !ToUInt(yearPart, 4, year))
        return false;
    // A one- or two-digit year falls in the hundred years starting at m_year2000. With 1930, "45"
    // becomes 1945 and "25" becomes 2025. Three- or four-digit years are taken as written.
    if (yearPart.size() <= 2) {
        year += unsigned(m_year2000 / 100) * 100;
        if (year < m_year2000)
            year += 100;
    }
    const Date date{uint16_t(day), uint16_t(month), uint16_t(year)};
    // Year 0, which "0000" can give, is refused here together with any date the Date check
    // rejects.
    if (year == 0 || !date.IsValid())
        return false;
    // Counting from day zero, 31 December 1899 gives 1 and 1 January 1900 gives 2.
    value = double(date.GetDayNumber() - DayZero());
    return true;
}

// H:MM or H:MM:SS with the language's time separator or ":".
bool QkNumberFormatter::ParseTime(const String& text, double& value) const
{
    const std::string_view s = text;
    const String sep = s.find(m_timeSep) != std::string_view::npos ? m_timeSep : String(":");
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        parts.push_back(
            s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            break;
        start = at + sep.size();
        if (parts.size() > 3)
            return false;
    }
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    unsigned h = 0, m = 0, sec = 0;
    // Hours take 1 or 2 digits; minutes and seconds take exactly 2. "6:05" passes and "6:5" fails,
    // and a text without a separator gives one part and is refused.
    if (!ToUInt(parts[0], 2, h) || parts[1].size() != 2 || !ToUInt(parts[1], 2, m))
        return false;
    if (parts.size() == 3 && (parts[2].size() != 2 || !ToUInt(parts[2], 2, sec)))
        return false;
    if (h > 23 || m > 59 || sec > 59)
        return false;
    // The result is a fraction of a day: "12:00" gives 0.5 and "6:30:15" gives 23415/86400.
    value = double(h * 3600 + m * 60 + sec) / 86400.0;
    return true;
}

bool QkNumberFormatter::Save(QkStream& stream) const
{
    // Switches the stream to the system character set and little-endian numbers, so the form does
    // not depend on the caller's stream settings. It writes magic, version, language, date order,
    // year window and the four separators, then restores both settings. Success is read from the
    // stream's error state.
    const CharSet charSet = stream.GetCharSet();
    const NumberFormat numberFormat = stream.GetNumberFormat();
    stream.SetCharSet(CHARSET_SYSTEM);
    stream.SetNumberFormat(NumberFormat::LITTLEENDIAN);
    stream.WriteString(std::string_view(FORM_MAGIC, sizeof FORM_MAGIC));
    stream << FORM_VERSION << uint16_t(m_language) << uint16_t(m_dateOrder) << m_year2000;
    stream << m_dateSep << m_timeSep << m_decimalSep << m_thousandSep;
    stream.SetCharSet(charSet);
    stream.SetNumberFormat(numberFormat);
    return stream.GetError() == ERRCODE_NONE;
}

bool QkNumberFormatter::Load(QkStream& stream)
{
    // Reads the same fields under the same temporary settings, and restores the caller's settings
    // before any check, so early returns leave the stream as it was. Members change only after
    // every check passes, so a refused form leaves the formatter untouched.
    const CharSet charSet = stream.GetCharSet();
    const NumberFormat numberFormat = stream.GetNumberFormat();
    stream.SetCharSet(CHARSET_SYSTEM);
    stream.SetNumberFormat(NumberFormat::LITTLEENDIAN);
    BinaryReader in(stream);
    uint8_t magic[sizeof FORM_MAGIC] = {};
    uint16_t version = 0, language = 0, order = 0, year2000 = 0;
    String dateSep, timeSep, decimalSep, thousandSep;
    // A failed read sticks, so the fields are read in a row and checked once.
    in.ReadBytes(magic, sizeof magic);
    in.Read(version);
    in.Read(language);
    in.Read(order);
    in.Read(year2000);
    in.Read(dateSep);
    in.Read(timeSep);
    in.Read(decimalSep);
    in.Read(thousandSep);
    const bool read = in.Ok();
    stream.SetCharSet(charSet);
    stream.SetNumberFormat(numberFormat);
    if (!read || std::string_view(reinterpret_cast<const char*>(magic), sizeof magic) !=
                     std::string_view(FORM_MAGIC, sizeof FORM_MAGIC))
        return false;
    // Applies the rules hasSoundSettings keeps to the read values, before any member is set. The
    // date order must not exceed YMD.
    if (version != FORM_VERSION || order > YMD || year2000 < 1 || year2000 > 9900)
        return false;
    if (!SoundSeparator(dateSep) || !SoundSeparator(timeSep) || !SoundSeparator(decimalSep) ||
        !SoundSeparator(thousandSep) || decimalSep == thousandSep)
        return false;
    m_language = language;
    m_dateOrder = DateOrder(order);
    m_year2000 = year2000;
    m_dateSep = dateSep;
    m_timeSep = timeSep;
    m_decimalSep = decimalSep;
    m_thousandSep = thousandSep;
    QK_ASSERT(hasSoundSettings(), "QkNumberFormatter::Load", "a loaded form is sound (1)");
    return true;
}

} // namespace qk
