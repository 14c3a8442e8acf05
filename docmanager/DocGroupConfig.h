// DocGroupConfig: one named group of folders with its file pattern, filter,
// sort order, columns and user field titles.
#pragma once

#include "docmanager/DocMgrIds.h"
#include "platform/tools/Date.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"
#include "platform/tools/Time.h"

#include <array>
#include <cstdint>

namespace qk {
class Config;
}

namespace qk::docmgr {

// A plain record of settings. Each field is stored in the configuration
// file under the key named beside it; in a group section, keys "NAMEn" carry
// the index n right after the name. Missing keys keep the values of a new
// group; a key that is present but empty reads as the number 0.
struct QK_EXPORT DocGroupConfig {
    // A new group: pattern "*", no filter, unsorted, columns 1..20 at their
    // default widths, 3 frozen, info titles "Info 0".."Info 3".
    DocGroupConfig();
    // Reads the group section named by the decimal `index`.
    DocGroupConfig(Config* config, const uint16_t index);
    // A new group modelled on `model`: only its pattern, case switch,
    // condition fields, codes, dates, times and links, sort order, columns
    // and info titles are taken; name, section, text filters, condition
    // values and folders start empty.
    // Explicit, so that no copy is made by accident: it is not a full copy.
    explicit DocGroupConfig(const DocGroupConfig& model);
    // Copies every field.
    DocGroupConfig& operator=(const DocGroupConfig& other) = default;

    // Writes every key into the group section named by the decimal `index`
    // (the widths through WriteColumnWidths).
    void Write(Config& config, uint16_t index) const;
    // Writes COLUMNWIDTH0..19 into the section named by the decimal `index`.
    void WriteColumnWidths(Config& config, uint16_t index) const;
    // The group's part of the export string.
    [[nodiscard]] String Export() const;

    String name;                // GROUPNAME
    String section;             // SECTION
    String titleFilter;         // FILTERTITLE
    String topicFilter;         // FILTERTOPIC
    String authorFilter;        // FILTERAUTHOR
    String keywordsFilter;      // FILTERKEYWORDS
    String filePattern = "*";   // FILTERFILES
    bool caseSensitive = false; // FILTERSENSITIVE ("TRUE" / "FALSE")
    // Condition rows; field 0 = DOC_NO_COLUMN means no condition at all.
    std::array<uint16_t, 3> conditionField{DOC_NO_COLUMN, 1, 1}; // FILTERFIELDn
    std::array<int32_t, 3> conditionCode{0, 0, 0};               // FILLTERCONDITIONn
    std::array<String, 3> conditionValue;                        // FILTERVALUEn
    std::array<Date, 3> conditionDate;                           // FILTERDATEn (today)
    std::array<Time, 3> conditionTime;                           // FILTERTIMEn (now)
    std::array<int32_t, 2> link{0, 0};                    // FILTERLINKn: 0 end, 1 AND, else OR
    uint16_t sortColumn = DOC_NO_COLUMN;                  // SORTCOLUMNID
    bool ascending = true;                                // SORTORDER ("UP" / "DOWN")
    std::array<uint16_t, DOC_COLUMN_COUNT> columnId{};    // COLUMNIDn: 1..20
    std::array<uint16_t, DOC_COLUMN_COUNT> columnWidth{}; // COLUMNWIDTHn: 0xFFFF default
    uint16_t frozenColumns = 3;                           // FROZENCOLUMNS
    std::array<String, 4> infoTitle;                      // INFOn
    String paths;                                         // PATHS: folders separated by ';'
    String pathMarks; // GUIS: character i is '1' when folder i is active
};

} // namespace qk::docmgr
