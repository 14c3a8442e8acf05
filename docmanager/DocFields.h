// DocFields: the texts of a document's fields as the list shows them, the
// filter tests them and the sort compares them, in the application's date
// and time conventions.
#pragma once

#include "docmanager/DocInfo.h"
#include "platform/tools/Export.h"
#include "platform/tools/International.h"

#include <cstdint>

namespace qk::docmgr {

// Column kinds (also the filter's field codes and the sort column).
enum DocColumn : uint16_t {
    COL_NAME = 1,
    COL_SIZE = 2,
    COL_TITLE = 3,
    COL_TOPIC = 4,
    COL_CREATED_DATE = 5,
    COL_CREATED_TIME = 6,
    COL_CREATED_BY = 7,
    COL_CHANGED_DATE = 8,
    COL_CHANGED_TIME = 9,
    COL_CHANGED_BY = 10,
    COL_PRINTED_DATE = 11,
    COL_PRINTED_TIME = 12,
    COL_PRINTED_BY = 13,
    COL_DESCRIPTION = 14,
    COL_KEYWORDS = 15,
    COL_INFO0 = 16, // to COL_INFO0 + 3
    COL_DIRECTORY = 20,
};

// The conventions dates and times are written in; the dialog sets the
// application's (the process's locale until then).
QK_EXPORT void SetDocInternational(const International& intl);
[[nodiscard]] QK_EXPORT const International& GetDocInternational();

// A date in the short form of the conventions ("" for the date 0).
[[nodiscard]] QK_EXPORT String FormatDocDate(Date date);
// A time with seconds, without hundredths.
[[nodiscard]] QK_EXPORT String FormatDocTime(Time time);

// The text of column `kind` for `doc`: with `dashes`, a changed or printed
// date and time equal to the created ones show as "---" (the list); without,
// the plain value (sorting, filtering). Unknown kinds give "".
[[nodiscard]] QK_EXPORT String GetFieldString(const DocInfo& doc, uint16_t kind,
                                              bool dashes = true);

} // namespace qk::docmgr
