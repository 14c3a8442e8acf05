// ZdbFILEColumn: file table column with an optional index.
#include "dbengine/drivers/file/ZdbFILEColumn.h"

namespace qk {

// The source name is the column's own name.
ZdbFILEColumn::ZdbFILEColumn(const String& name, ZdbDatabaseType type, long length, uint8_t scale,
                             uint8_t flags)
    : ZdbColumn(name, type, length, scale, flags), m_sourceName(name)
{
}

// Copies every property of `column`; its name becomes the source name.
ZdbFILEColumn::ZdbFILEColumn(const ZdbColumn& column)
    : ZdbColumn(column), m_sourceName(column.GetName())
{
}

// Renames while keeping the original as source name, so a result column called, say, "expr1" still
// finds its table column in ZdbFILECursor::Bind.
ZdbFILEColumn::ZdbFILEColumn(const String& name, const ZdbColumn& column)
    : ZdbColumn(name, column.GetType(), column.GetLength(), column.GetScale(), column.GetFlags()),
      m_sourceName(column.GetName())
{
}

} // namespace qk
