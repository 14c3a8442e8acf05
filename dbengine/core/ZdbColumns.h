// ZdbColumns: the shared list of column descriptions of a result, table,
// index or parameter set. Column 0 is always the bookmark column.
#pragma once

#include "dbengine/core/ZdbColumn.h"
#include "platform/tools/Export.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace qk {

class QK_EXPORT ZdbColumns {
public:
    static constexpr uint16_t NOT_FOUND = 0xFFFF;
    static constexpr const char* BOOKMARK_NAME = "[Bookmark]";

    ZdbColumns();
    ZdbColumns(const ZdbColumns& other);
    // Columns 1 onward copied with flags & mask.
    ZdbColumns(const ZdbColumns& other, uint16_t flagMask);
    // Makes the bookmark column anew and copies the other's columns 1 on.
    ZdbColumns& operator=(const ZdbColumns& other);
    virtual ~ZdbColumns();

    bool operator==(const ZdbColumns& other) const;
    [[nodiscard]] bool Compare(const ZdbColumns& other, uint16_t mask) const;

    // Number of the first column from 1 on with that name (ignoring case);
    // NOT_FOUND when there is none. Column 0 is never found by name. Long
    // lists answer from an index, so naming every column costs linear time.
    [[nodiscard]] virtual uint16_t ColumnNumber(const String& name) const;

    // Count including the bookmark column.
    [[nodiscard]] uint16_t Count() const { return static_cast<uint16_t>(m_columns.size()); }
    // The column at n, or null (n = NOT_FOUND or past the end).
    [[nodiscard]] ZdbColumn* GetObject(uint16_t n) const;
    [[nodiscard]] ZdbColumn* operator[](uint16_t n) const { return GetObject(n); }

    // Appends a column; the list owns it. Answers its number.
    uint16_t Insert(std::unique_ptr<ZdbColumn> column);
    void RemoveColumn(uint16_t n);
    // The new column takes the position number of the one it replaces.
    void ReplaceColumn(std::unique_ptr<ZdbColumn> column, uint16_t n);

private:
    void Reset();
    // Forgets the name index (a column was removed or replaced).
    void DropIndex();

    std::vector<std::unique_ptr<ZdbColumn>> m_columns;
    // Name lookup of a long list: the first column number of each name
    // folded to lower case, for columns 1 .. m_indexed - 1; built anew when
    // any column was renamed since m_indexStamp (ZdbColumn::RenameCount).
    mutable std::mutex m_indexLock;
    mutable std::unordered_map<std::string, uint16_t> m_index;
    mutable size_t m_indexed = 1;
    mutable uint64_t m_indexStamp = 0;
};

using ZdbColumnsRef = std::shared_ptr<ZdbColumns>;

} // namespace qk
