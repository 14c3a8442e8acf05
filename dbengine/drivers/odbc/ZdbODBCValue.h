// Value forms shared by the bridge's reading and writing sides: the date
// number and ODBC's TIMESTAMP_STRUCT, and numbers read from text. Private to
// the bridge (it includes the driver manager's headers).
#pragma once

#include "dbengine/base/ZdbTypes.h"
#include "dbengine/drivers/odbc/ZdbODBCApi.h"
#include "platform/tools/String.h"

#include <optional>
#include <string_view>

namespace qk {

class ZdbVariable;

namespace odbc {

// Day number (0 = 1899-12-30, time of day as the fraction) of a
// TIMESTAMP_STRUCT read for a column of `type`; the fraction of a second is
// not kept. A TIME column's value is the time of day alone: drivers fill
// the date of a time with the current day.
double DateNumber(const TIMESTAMP_STRUCT& ts, ZdbDatabaseType type);
// The TIMESTAMP_STRUCT of a day number, to the nearest second.
TIMESTAMP_STRUCT Timestamp(double dayNumber);
// "YYYY-MM-DD", with " HH:MM:SS" when the day number has a time of day.
String DateText(double dayNumber);
// The day number a value sends to a column of `type`: its own for numbers
// and dates, the date (and time) read from a text; none for a text that is
// neither.
std::optional<double> DayNumberOf(ZdbDatabaseType type, const ZdbVariable& value);
// A number in the C form ("." as decimal point, as data sources write
// them); none when the text holds no number.
std::optional<double> ParseDouble(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);

} // namespace odbc
} // namespace qk
