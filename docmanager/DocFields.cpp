// DocFields: field texts of a document.
#include "docmanager/DocFields.h"

#include <cstdio>

namespace qk::docmgr {

namespace {

// One International is shared by every call in the process and is built on first use;
// SetDocInternational overwrites it, so any formatting after that call follows the new
// conventions.
International& Intl()
{
    static International intl;
    return intl;
}

// Zero-pads to at least two digits: 7 gives "07" and 12 stays "12"; larger values are not cut.
String Two(unsigned n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u", n);
    return buf;
}

// The same padding to four digits, used for years: 5 gives "0005".
String Four(unsigned n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04u", n);
    return buf;
}

const String DASHES = "---";

} // namespace

void SetDocInternational(const International& intl)
{
    Intl() = intl;
}

const International& GetDocInternational()
{
    return Intl();
}

String FormatDocDate(Date date)
{
    // Date 0 stands for no date and formats as "", so two empty dates also compare equal in
    // GetFieldString.
    if (date.GetDate() == 0)
        return {};
    const International& intl = Intl();
    const String& sep = intl.GetDateSep();
    const String d = Two(date.GetDay()), m = Two(date.GetMonth()), y = Four(date.GetYear());
    // Day 3 and month 4 with separator "." give "03.04.yyyy" for DMY and "04.03.yyyy" for MDY; MDY
    // and any other format value fall through to the line after the switch.
    switch (intl.GetDateFormat()) {
    case DMY: return d + sep + m + sep + y;
    case YMD: return y + sep + m + sep + d;
    case MDY: break;
    }
    return m + sep + d + sep + y;
}

String FormatDocTime(Time time)
{
    const String& sep = Intl().GetTimeSep();
    return Two(time.GetHour()) + sep + Two(time.GetMin()) + sep + Two(time.GetSec());
}

String GetFieldString(const DocInfo& doc, uint16_t kind, bool dashes)
{
    // Printed date and time are dashed together: all three printed columns show "---" only when
    // both the date and the time equal the created ones.
    const bool printedAsCreated = doc.printedDate.GetDate() == doc.createdDate.GetDate() &&
                                  doc.printedTime.GetTime() == doc.createdTime.GetTime();
    switch (kind) {
    case COL_NAME: return doc.file.GetName();
    case COL_SIZE: return String::CreateFromUInt64(doc.size);
    case COL_TITLE: return doc.title;
    case COL_TOPIC: return doc.topic;
    case COL_CREATED_DATE: return FormatDocDate(doc.createdDate);
    case COL_CREATED_TIME: return FormatDocTime(doc.createdTime);
    case COL_CREATED_BY: return doc.createdBy;
    case COL_CHANGED_DATE: {
        String s = FormatDocDate(doc.changedDate);
        // Changed date and time are dashed each on its own, so a document changed later on the day
        // it was made shows "---" as its changed date but its real changed time.
        return dashes && s == FormatDocDate(doc.createdDate) ? DASHES : s;
    }
    case COL_CHANGED_TIME: {
        String s = FormatDocTime(doc.changedTime);
        return dashes && s == FormatDocTime(doc.createdTime) ? DASHES : s;
    }
    case COL_CHANGED_BY: return doc.changedBy;
    case COL_PRINTED_DATE:
        return dashes && printedAsCreated ? DASHES : FormatDocDate(doc.printedDate);
    case COL_PRINTED_TIME:
        return dashes && printedAsCreated ? DASHES : FormatDocTime(doc.printedTime);
    case COL_PRINTED_BY: return dashes && printedAsCreated ? DASHES : doc.printedBy;
    case COL_DESCRIPTION: return doc.description;
    case COL_KEYWORDS: return doc.keywords;
    case COL_INFO0:
    case COL_INFO0 + 1:
    case COL_INFO0 + 2:
    // Kinds COL_INFO0 to COL_INFO0 + 3 index info[0] to info[3].
    case COL_INFO0 + 3: return doc.info[kind - COL_INFO0];
    case COL_DIRECTORY: return doc.file.GetPath().GetFull();
    default: return {};
    }
}

} // namespace qk::docmgr
