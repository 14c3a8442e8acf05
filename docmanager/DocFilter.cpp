// DocFilter: text patterns and condition rows.
//
// A size pattern is the row's text itself ("1*" passes 1000 and 123): turning
// it into a number first would drop every wildcard.
#include "docmanager/DocFilter.h"

#include "docmanager/DocFields.h"
#include "docmanager/ImplDocConfig.h"
#include "platform/tools/WildCard.h"

namespace qk::docmgr {

namespace {

enum Condition : int32_t { EQUAL, GREATER_EQUAL, LESS_EQUAL, GREATER, LESS, NOT_EQUAL, PATTERN };

// Sizes, dates, times and texts all use this; PATTERN never reaches here because RowPasses tests
// for it first.
template <typename T> bool Compare(const T& a, const T& b, int32_t code)
{
    switch (code) {
    case EQUAL: return a == b;
    case GREATER_EQUAL: return a >= b;
    case LESS_EQUAL: return a <= b;
    case GREATER: return a > b;
    case LESS: return a < b;
    case NOT_EQUAL: return a != b;
    default: return false; // codes the filter dialog never writes pass nothing
    }
}

// Case is ignored by putting both sides in upper case before they are compared.
String Folded(const String& s, bool caseSensitive)
{
    return caseSensitive ? s : s.Upper();
}

bool PatternPasses(const String& pattern, const String& text, bool caseSensitive, char sep = 0)
{
    return WildCard(Folded(pattern, caseSensitive), sep).Matches(Folded(text, caseSensitive));
}

// Tests condition row `n`. Sizes, dates and times compare as numbers unless the code is PATTERN,
// which matches the wildcard against their text. Only the text kinds in the default branch fold
// case.
bool RowPasses(const DocInfo& doc, const DocGroupConfig& g, size_t n)
{
    const uint16_t field = g.conditionField[n];
    const int32_t code = g.conditionCode[n];
    const String& value = g.conditionValue[n];
    switch (field) {
    case COL_SIZE:
        if (code == PATTERN)
            return WildCard(value).Matches(String::CreateFromUInt64(doc.size));
        // A numeric compare: value "100" with GREATER passes a size of 1000 but not 99, where a
        // text compare would put "99" above "100".
        return Compare(doc.size, value.ToUInt32(), code);
    case COL_CREATED_DATE:
    case COL_CHANGED_DATE:
    case COL_PRINTED_DATE: {
        const Date& d = field == COL_CREATED_DATE   ? doc.createdDate
                        : field == COL_CHANGED_DATE ? doc.changedDate
                                                    : doc.printedDate;
        if (code == PATTERN)
            return WildCard(value).Matches(FormatDocDate(d));
        return Compare(d.GetDate(), g.conditionDate[n].GetDate(), code);
    }
    case COL_CREATED_TIME:
    case COL_CHANGED_TIME:
    case COL_PRINTED_TIME: {
        const Time& t = field == COL_CREATED_TIME   ? doc.createdTime
                        : field == COL_CHANGED_TIME ? doc.changedTime
                                                    : doc.printedTime;
        if (code == PATTERN)
            return WildCard(value).Matches(FormatDocTime(t));
        return Compare(int32_t(t.GetTime()), int32_t(g.conditionTime[n].GetTime()), code);
    }
    default: {
        // Read without dashes, so a changed date equal to the created one is tested by its real
        // text, not by "---".
        const String text = Folded(GetFieldString(doc, field, false), g.caseSensitive);
        const String v = Folded(value, g.caseSensitive);
        if (code == PATTERN)
            return WildCard(v).Matches(text);
        // A lexicographic compare by character: "b" is GREATER than "abc".
        return Compare<std::string>(text, v, code);
    }
    }
}

} // namespace

bool IsEmptyFilter(const DocGroupConfig& g)
{
    return g.titleFilter.empty() && g.topicFilter.empty() && g.authorFilter.empty() &&
           g.keywordsFilter.empty() && g.conditionField[0] == DOC_NO_COLUMN;
}

bool MatchesGroup(const DocInfo& doc, const DocGroupConfig& g)
{
    const bool cs = g.caseSensitive;
    if (!g.titleFilter.empty() && !PatternPasses(g.titleFilter, doc.title, cs))
        return false;
    if (!g.topicFilter.empty() && !PatternPasses(g.topicFilter, doc.topic, cs))
        return false;
    if (!g.authorFilter.empty() && !PatternPasses(g.authorFilter, doc.createdBy, cs))
        return false;
    // Keywords pass when the pattern matches with either ';' or ',' as the separator given to
    // WildCard.
    if (!g.keywordsFilter.empty() && !PatternPasses(g.keywordsFilter, doc.keywords, cs, ';') &&
        !PatternPasses(g.keywordsFilter, doc.keywords, cs, ','))
        return false;
    // No first condition field means no condition rows, whatever the links hold.
    if (g.conditionField[0] == DOC_NO_COLUMN)
        return true;

    // The links decide how many rows count. link[0] 0 gives one row; otherwise link[1] 0 gives two
    // and anything else three. link[1] is ignored while link[0] is 0.
    const size_t rows = g.link[0] == 0 ? 1 : g.link[1] == 0 ? 2 : 3;
    bool r[3] = {false, false, false};
    for (size_t n = 0; n < rows; ++n)
        r[n] = RowPasses(doc, g, n);
    // Link value 1 is AND and any other non-zero value is OR; AND binds tighter, so links AND, OR
    // give (r0 and r1) or r2.
    const bool and0 = g.link[0] == 1, and1 = g.link[1] == 1;
    switch (rows) {
    case 1: return r[0];
    case 2: return and0 ? r[0] && r[1] : r[0] || r[1];
    default:
        if (and0 && and1)
            return r[0] && r[1] && r[2];
        if (and0)
            return (r[0] && r[1]) || r[2];
        if (and1)
            return r[0] || (r[1] && r[2]);
        return r[0] || r[1] || r[2];
    }
}

// Tests the working group and gives 1 or 0.
unsigned char Matches(const DocInfo& doc, ImplDocConfig& config)
{
    return MatchesGroup(doc, config.GetWorkingGroup()) ? 1 : 0;
}

} // namespace qk::docmgr
