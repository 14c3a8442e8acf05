// DocGroupConfig: reading, writing and exporting one group.
//
// Reading keeps a new group's value for every key the section lacks, so a
// hand-written or partial file never filters out every document, scrambles
// the order or loses its columns.
#include "docmanager/DocGroupConfig.h"

#include "platform/tools/Config.h"

#include <initializer_list>
#include <string_view>

namespace qk::docmgr {

namespace {

// Builds numbered key names: "COLUMNID" with 3 gives "COLUMNID3".
String Key(std::string_view base, size_t n)
{
    return String(base) + std::to_string(n);
}

String Num(int64_t n)
{
    return String::CreateFromInt64(n);
}

// The value of `key` when the section has it.
bool Has(const Config& c, std::string_view key, String& value)
{
    if (!c.HasKey(key))
        return false;
    value = c.ReadKey(key);
    return true;
}

} // namespace

DocGroupConfig::DocGroupConfig()
{
    // Column n shows kind n + 1, so a new group lists every column in kind order, starting with
    // COL_NAME.
    for (uint16_t i = 0; i < DOC_COLUMN_COUNT; ++i) {
        columnId[i] = uint16_t(i + 1);
        columnWidth[i] = 0xFFFF;
    }
    // New conditions start from the current date and time, read once when the group is built.
    conditionDate.fill(Date::Today());
    conditionTime.fill(Time::Now());
    // Default info titles are "Info " followed by the index, with "Info 0" first.
    for (size_t i = 0; i < infoTitle.size(); ++i)
        infoTitle[i] = String("Info ").append(std::to_string(i));
}

DocGroupConfig::DocGroupConfig(Config* config, const uint16_t index) : DocGroupConfig()
{
    // Without a config the new group's values stand.
    if (!config)
        return;
    Config& c = *config;
    // Each group lives in the section named by its decimal index: group 3 reads section "3".
    c.SetGroup(std::to_string(index));
    String v;
    if (Has(c, "GROUPNAME", v))
        name = v;
    if (Has(c, "SECTION", v))
        section = v;
    if (Has(c, "FILTERTITLE", v))
        titleFilter = v;
    if (Has(c, "FILTERTOPIC", v))
        topicFilter = v;
    if (Has(c, "FILTERAUTHOR", v))
        authorFilter = v;
    if (Has(c, "FILTERKEYWORDS", v))
        keywordsFilter = v;
    if (Has(c, "FILTERFILES", v))
        filePattern = v;
    // Only the exact text "TRUE" turns case sensitivity on; any other stored text turns it off.
    if (Has(c, "FILTERSENSITIVE", v))
        caseSensitive = v == "TRUE";
    for (size_t n = 0; n < 3; ++n) {
        if (Has(c, Key("FILTERFIELD", n), v))
            conditionField[n] = std::max<uint16_t>(v.ToUInt16(), 1);
        if (Has(c, Key("FILLTERCONDITION", n), v))
            conditionCode[n] = v.ToInt32();
        if (Has(c, Key("FILTERVALUE", n), v))
            conditionValue[n] = v;
        if (Has(c, Key("FILTERDATE", n), v))
            conditionDate[n] = Date(v.ToUInt32());
        if (Has(c, Key("FILTERTIME", n), v))
            conditionTime[n] = Time(v.ToUInt32());
    }
    for (size_t n = 0; n < 2; ++n)
        if (Has(c, Key("FILTERLINK", n), v))
            link[n] = v.ToInt32();
    if (Has(c, "SORTCOLUMNID", v))
        sortColumn = v.ToUInt16();
    if (Has(c, "SORTORDER", v))
        ascending = v == "UP";
    for (size_t n = 0; n < DOC_COLUMN_COUNT; ++n) {
        if (Has(c, Key("COLUMNID", n), v))
            columnId[n] = v.ToUInt16();
        if (Has(c, Key("COLUMNWIDTH", n), v))
            columnWidth[n] = v.ToUInt16();
    }
    if (Has(c, "FROZENCOLUMNS", v))
        frozenColumns = v.ToUInt16();
    for (size_t n = 0; n < 4; ++n)
        if (Has(c, Key("INFO", n), v))
            infoTitle[n] = v;
    if (Has(c, "PATHS", v))
        paths = v;
    if (Has(c, "GUIS", v))
        pathMarks = v;
}

// A group built from a model takes its file pattern, case switch, condition fields, codes, dates
// and times, links, sort and columns. It does not take the model's name, section, four summary
// patterns, condition values, paths or path marks.
DocGroupConfig::DocGroupConfig(const DocGroupConfig& model)
    : filePattern(model.filePattern), caseSensitive(model.caseSensitive),
      conditionField(model.conditionField), conditionCode(model.conditionCode),
      conditionDate(model.conditionDate), conditionTime(model.conditionTime), link(model.link),
      sortColumn(model.sortColumn), ascending(model.ascending), columnId(model.columnId),
      columnWidth(model.columnWidth), frozenColumns(model.frozenColumns), infoTitle(model.infoTitle)
{
}

// Writes every key each time, so reading the section back sets every field and none keeps a new
// group's value.
void DocGroupConfig::Write(Config& c, uint16_t index) const
{
    c.SetGroup(std::to_string(index));
    c.WriteKey("GROUPNAME", name);
    c.WriteKey("SECTION", section);
    c.WriteKey("FILTERTITLE", titleFilter);
    c.WriteKey("FILTERTOPIC", topicFilter);
    c.WriteKey("FILTERAUTHOR", authorFilter);
    c.WriteKey("FILTERKEYWORDS", keywordsFilter);
    c.WriteKey("FILTERFILES", filePattern);
    c.WriteKey("FILTERSENSITIVE", caseSensitive ? "TRUE" : "FALSE");
    for (size_t n = 0; n < 3; ++n) {
        c.WriteKey(Key("FILTERFIELD", n), Num(conditionField[n]));
        c.WriteKey(Key("FILLTERCONDITION", n), Num(conditionCode[n]));
        c.WriteKey(Key("FILTERVALUE", n), conditionValue[n]);
        c.WriteKey(Key("FILTERDATE", n), Num(conditionDate[n].GetDate()));
        c.WriteKey(Key("FILTERTIME", n), Num(conditionTime[n].GetTime()));
        if (n < 2)
            c.WriteKey(Key("FILTERLINK", n), Num(link[n]));
    }
    c.WriteKey("SORTCOLUMNID", Num(sortColumn));
    c.WriteKey("SORTORDER", ascending ? "UP" : "DOWN");
    for (size_t n = 0; n < DOC_COLUMN_COUNT; ++n)
        c.WriteKey(Key("COLUMNID", n), Num(columnId[n]));
    // Widths go through WriteColumnWidths, which selects the section itself so that widths can
    // also be stored alone.
    WriteColumnWidths(c, index);
    c.WriteKey("FROZENCOLUMNS", Num(frozenColumns));
    for (size_t n = 0; n < 4; ++n)
        c.WriteKey(Key("INFO", n), infoTitle[n]);
    c.WriteKey("PATHS", paths);
    c.WriteKey("GUIS", pathMarks);
}

void DocGroupConfig::WriteColumnWidths(Config& c, uint16_t index) const
{
    c.SetGroup(std::to_string(index));
    for (size_t n = 0; n < DOC_COLUMN_COUNT; ++n)
        c.WriteKey(Key("COLUMNWIDTH", n), Num(columnWidth[n]));
}

String DocGroupConfig::Export() const
{
    // Built by appending: texts go in as they are, numbers in decimal.
    String s;
    auto add = [&s](std::initializer_list<std::string_view> parts) {
        for (std::string_view p : parts)
            s.append(p);
    };
    // The layout is name;section; then the five patterns each in brackets, then [T] or [F], the
    // three conditions inside parentheses, the sort column with T or F, the columns, the frozen
    // count, the info titles, and finally the paths and path marks in brackets.
    add({name, ";", section, ";"});
    for (const String* f :
         {&titleFilter, &topicFilter, &authorFilter, &keywordsFilter, &filePattern})
        add({"[", *f, "]"});
    add({caseSensitive ? "[T]" : "[F]", "("});
    for (size_t n = 0; n < 3; ++n) {
        // Each condition is written as [field;code;value;date;time;link;], with the third one
        // lacking the link.
        add({"[", Num(conditionField[n]), ";", Num(conditionCode[n]), ";", conditionValue[n], ";",
             Num(conditionDate[n].GetDate()), ";", Num(conditionTime[n].GetTime()), ";"});
        if (n < 2)
            add({Num(link[n]), ";"});
        add({"]"});
    }
    add({")", Num(sortColumn), ";", ascending ? "T" : "F", ";", "["});
    for (size_t n = 0; n < DOC_COLUMN_COUNT; ++n) {
        // Each column is one letter counted from 'A' by its id (id 1 gives 'B'), followed by its
        // width and ';'.
        s += char(65 + columnId[n]);
        add({Num(columnWidth[n]), ";"});
    }
    add({"]", Num(frozenColumns), ";", "["});
    for (const String& t : infoTitle)
        add({t, ";"});
    add({"]", "[", paths, "][", pathMarks, "]"});
    return s;
}

} // namespace qk::docmgr
