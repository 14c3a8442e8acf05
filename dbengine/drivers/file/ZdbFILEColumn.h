// ZdbFILEColumn: a column of a file table, which may carry the single-column
// index over it, and which remembers the table column it stands for.
#pragma once

#include "dbengine/core/ZdbColumn.h"

namespace qk {

class ZdbFILEIndex;

class ZdbFILEColumn : public ZdbColumn {
public:
    ZdbFILEColumn(const String& name, ZdbDatabaseType type, long length = 0, uint8_t scale = 0,
                  uint8_t flags = 0);
    // A copy; the source column is the column's own name.
    explicit ZdbFILEColumn(const ZdbColumn& column);
    // The column's type, sizes and flags under a new name.
    ZdbFILEColumn(const String& name, const ZdbColumn& column);

    // The index over this column, not owned; null when there is none.
    [[nodiscard]] ZdbFILEIndex* GetIndex() const { return m_index; }
    void SetIndex(ZdbFILEIndex* index) { m_index = index; }
    [[nodiscard]] const String& SourceName() const { return m_sourceName; }

private:
    ZdbFILEIndex* m_index = nullptr;
    String m_sourceName;
};

} // namespace qk
