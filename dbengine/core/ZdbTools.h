// ZdbTools: turning values into SQL text and text into values: quoting,
// LIKE matching, literals by column type, date, time and number parsing.
#pragma once

#include "dbengine/base/ZdbTypes.h"
#include "platform/tools/Export.h"
#include "platform/tools/International.h"
#include "platform/tools/String.h"

#include <string_view>

namespace qk {

class ZbxValue;
class ZdbVariable;

class QK_EXPORT ZdbTools {
public:
    // The application's international settings the conversions follow
    // (date order and separator, number separators); US English until a
    // host sets its own.
    //
    // The text order (collation) is the language of the process locale:
    // LC_ALL, else LC_COLLATE, else LANG; C and POSIX (and no locale at
    // all) order texts by code point. A host that sets its own settings
    // sets the order too.
    static const International& GetInternational();
    // `codePointOrder`: texts ordered by code point, not by the language.
    static void SetInternational(const International& intl, bool codePointOrder = false);
    // True when texts are ordered by code point (the C and POSIX locales)
    // rather than by the collation of GetInternational's language.
    [[nodiscard]] static bool IsCodePointOrder();
    // The collation language the locale variables name (the first of them
    // that is set and not empty); `codePoint` set for C and POSIX.
    [[nodiscard]] static LanguageType CollationLanguageOf(const char* lcAll, const char* lcCollate,
                                                          const char* lang, bool& codePoint);

    // quote + text + quote, every inner `quote` replaced by `replacement`.
    static String SetQuotation(const String& text, const String& quote, const String& replacement);
    // SQL LIKE on UTF-8 texts: "%" any run, "_" one character, `escape`
    // makes them plain; letters match without regard to case.
    static bool Match(const char* pattern, const char* text, char escape);

    // The value as SQL literal text for a column of `type`; texts are
    // quoted (inner quotes doubled) when `quote` is set.
    static String DBString(ZdbDatabaseType type, const ZbxValue& value, bool quote);
    static String DBString(ZdbDatabaseType type, const ZdbVariable& value, bool quote);

    // True for the number, date and time types: their values compare as
    // doubles (ToDouble).
    [[nodiscard]] static bool IsNumberType(ZdbDatabaseType type);

    // What a text reads as (ReadText).
    enum TextKind { TEXT_NONE, TEXT_NUMBER, TEXT_DATE, TEXT_TIME, TEXT_DATETIME };

    // The value as a double: for a text (the character types, or a text
    // held by a value of another type) its date, time or number; 0 for a
    // text that is none of them.
    static double ToDouble(ZdbDatabaseType type, const ZdbVariable& value);
    // The same; false (result 0) for a text that is no date, time or number.
    static bool ReadDouble(ZdbDatabaseType type, const ZdbVariable& value, double& result);
    // A number in C form or in the language's form, a date in the
    // language's order or ISO order (day number), a time (day fraction) or
    // a date with a time.
    static TextKind ReadText(const String& text, double& value);
    // Reads a date (and time) text into a day number; true only when the
    // text was parsed as a date.
    static bool DBDateTime(double& result, ZdbDatabaseType type, const ZdbVariable& value);
    static bool DBDate(double& result, ZdbDatabaseType type, const ZdbVariable& value)
    {
        return DBDateTime(result, type, value);
    }
    // Reads a time text "hh:mm[:ss]" into a day fraction (a date-time text
    // gives its time); always answers false.
    static bool DBTime(double& result, ZdbDatabaseType type, const ZdbVariable& value);
    // A number literal of a statement (C form); false when it is no number
    // or too large for a double. A number too small to hold reads as 0.
    static bool ReadNumberLiteral(std::string_view text, double& value);
    // Locale number text into the C form: thousands separators removed, the
    // first decimal separator made ".".
    static String DBDouble(const char* text);

    // Day number of a calendar date (2 = 1 January 1900).
    static double DayNumber(int year, int month, int day);
    // Calendar date of the whole part of a day number.
    static void CalendarDate(double dayNumber, int& year, int& month, int& day);
};

// Reads the decimal number at p and moves p past it and one separator
// (unless p is then at the end or at a letter); 0 with p unchanged when p
// is at no digit.
QK_EXPORT long GetNumber(const char*& p);

} // namespace qk
