// ZdbTools: turning values into SQL text and text into values: quoting,
// LIKE matching, literals by column type, date, time and number parsing.
#pragma once

#include "dbengine/base/ZdbTypes.h"
#include "platform/tools/Export.h"
#include "platform/tools/International.h"
#include "platform/tools/String.h"

namespace qk {

class ZbxValue;
class ZdbVariable;

class QK_EXPORT ZdbTools {
public:
    // The application's international settings the conversions follow
    // (date order and separator, number separators); US English until a
    // host sets its own.
    static const International& GetInternational();
    static void SetInternational(const International& intl);

    // quote + text + quote, every inner `quote` replaced by `replacement`.
    static String SetQuotation(const String& text, const String& quote, const String& replacement);
    // SQL LIKE: "%" any run, "_" one character, `escape` makes them plain.
    static bool Match(const char* pattern, const char* text, char escape);

    // The value as SQL literal text for a column of `type`; texts are
    // quoted (inner quotes doubled) when `quote` is set.
    static String DBString(ZdbDatabaseType type, const ZbxValue& value, bool quote);
    static String DBString(ZdbDatabaseType type, const ZdbVariable& value, bool quote);

    static double ToDouble(ZdbDatabaseType type, const ZdbVariable& value);
    // Reads a date (and time) text into a day number; true only when the
    // text was parsed as a date.
    static bool DBDateTime(double& result, ZdbDatabaseType type, const ZdbVariable& value);
    static bool DBDate(double& result, ZdbDatabaseType type, const ZdbVariable& value)
    {
        return DBDateTime(result, type, value);
    }
    // Reads a time text "hh:mm:ss" into a day fraction; always answers false.
    static bool DBTime(double& result, ZdbDatabaseType type, const ZdbVariable& value);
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
