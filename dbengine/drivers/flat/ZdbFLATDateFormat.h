// ZdbFLATDateFormat: recognizes dates, times and date-times in text table
// fields and turns them into the engine's day numbers (day 0 = 1899-12-30,
// time of day as the fraction).
//
// Accepted forms: "hh:mm" or "hh:mm:ss" (a time); three numeric parts with
// one separator of ".", "/" or "-" (a date: year first when the first part
// has four digits, day first with ".", otherwise in the locale's order),
// optionally followed by a blank and a time (a date-time). Two-digit years
// below 30 are 20xx, the others 19xx.
#pragma once

#include "dbengine/core/ZdbTypes.h"
#include "platform/tools/String.h"

namespace qk {

class ZdbFLATDateFormat {
public:
    // ZDB_TYPE_DATE, ZDB_TYPE_TIME or ZDB_TYPE_TIMESTAMP with the value, or
    // ZDB_TYPE_OTHER when the text is none of them.
    static ZdbDatabaseType Recognize(std::string_view text, double& value);
};

} // namespace qk
