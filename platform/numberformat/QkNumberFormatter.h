// QkNumberFormatter: recognizes numbers, dates and times in text for one
// language and keeps its settings in a stream of its own.
//
// Saved form (little-endian; strings in the stream form of QkStream, UTF-8):
//
//   OFFSET  SIZE  DESCRIPTION
//   0       4     magic "QkNF"
//   4       2     form version, 1
//   6       2     language (LanguageType)
//   8       2     date order: 0 MDY, 1 DMY, 2 YMD
//   10      2     first year of the two-digit-year century (1930: "29" is 2029)
//   12      ...   four strings: date, time, decimal, thousands separator
//                 (each 1 to 4 bytes)
//
//   Example, US English: 51 6B 4E 46 01 00 09 04 00 00 8A 07
//                        01 00 2F 01 00 3A 01 00 2E 01 00 2C
#pragma once

#include "platform/tools/International.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class QkStream;

// Kinds of a format key (GetType); a date with time has both date bits.
enum NumberFormatType : uint16_t {
    NUMBERFORMAT_NUMBER = 0x0001,
    NUMBERFORMAT_PERCENT = 0x0002,
    NUMBERFORMAT_SCIENTIFIC = 0x0004,
    NUMBERFORMAT_DATE = 0x0010,
    NUMBERFORMAT_TIME = 0x0020,
    NUMBERFORMAT_DATETIME = NUMBERFORMAT_DATE | NUMBERFORMAT_TIME,
    NUMBERFORMAT_UNDEFINED = 0x8000,
};

class QkNumberFormatter {
public:
    // The built-in format keys; 0 is the standard number format, the key
    // callers start a recognition with.
    enum FormatKey : uint32_t {
        KEY_STANDARD = 0,
        KEY_PERCENT = 1,
        KEY_SCIENTIFIC = 2,
        KEY_DATE = 3,
        KEY_TIME = 4,
        KEY_DATETIME = 5,
    };

    // Conventions of `language` (LANGUAGE_SYSTEM: the process's locale).
    explicit QkNumberFormatter(LanguageType language = LANGUAGE_SYSTEM);

    // Recognizes `text` (blanks around it ignored): a number (sign, thousands
    // separators, decimal separator, exponent, trailing "%"), a date of three
    // parts in the language's order (or ISO year-month-day), a time H:MM or
    // H:MM:SS, or a date followed by a time. Dates and times give day numbers
    // (30 December 1899 is day 0, the time of day is the fraction). On
    // success `formatKey` names the kind found and `value` holds the number;
    // otherwise both are left alone and the result is false.
    bool IsNumberFormat(const String& text, uint32_t& formatKey, double& value) const;

    // The kind of a format key; NUMBERFORMAT_UNDEFINED for an unknown key.
    [[nodiscard]] static uint16_t GetType(uint32_t formatKey);

    [[nodiscard]] LanguageType GetLanguage() const { return m_language; }
    [[nodiscard]] DateOrder GetDateOrder() const { return m_dateOrder; }
    [[nodiscard]] uint16_t GetYear2000() const { return m_year2000; }
    // The first year that a two-digit year may stand for (1 to 9900).
    void SetYear2000(uint16_t year);

    // The saved form above. Load replaces the settings only when the whole
    // form was read and is sound; false leaves the formatter as it was.
    bool Save(QkStream& stream) const;
    bool Load(QkStream& stream);

private:
    // Invariant 1 of the implementation (and a year in range).
    [[nodiscard]] bool hasSoundSettings() const;
    bool ParseNumber(const String& text, uint32_t& key, double& value) const;
    bool ParseDate(const String& text, double& value) const;
    bool ParseTime(const String& text, double& value) const;

    LanguageType m_language;
    DateOrder m_dateOrder = MDY;
    uint16_t m_year2000 = 1930;
    String m_dateSep = "/";
    String m_timeSep = ":";
    String m_decimalSep = ".";
    String m_thousandSep = ",";
};

} // namespace qk
