// Reading catalog cursors: result columns found by name (ODBC 2 names, or
// the ODBC 3 names of the same columns), else taken at their standard
// position; values read as text or number with NULL and missing told apart.
#pragma once

#include "dbengine/drivers/odbc/ZdbODBCCursor.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace qk::odbc {

// One catalog column: its names ("TABLE_QUALIFIER|TABLE_CAT") and its
// position in the catalog function's result (first = 1).
struct CatalogColumn {
    const char* names;
    uint16_t position;
};

// The result column number of each entry.
std::vector<uint16_t> ColumnNumbers(const ZdbCursor& cursor,
                                    std::initializer_list<CatalogColumn> columns);
// The cursor stands on a row.
bool OnRow(const ZdbCursor& cursor);
// The value of column n as text; false when it is missing or NULL.
bool Text(const ZdbCursor& cursor, uint16_t n, String& out);
// The value of column n as a whole number; none when missing or NULL.
std::optional<long> Number(const ZdbCursor& cursor, uint16_t n);
// A catalog function's name argument: none for an empty name or one the
// data source does not use.
inline const char* OrNull(const String& name, bool use = true)
{
    return use && !name.empty() ? name.c_str() : nullptr;
}

struct CursorDeleter {
    void operator()(ZdbCursor* c) const { c->Delete(); }
};
using CatalogCursor = std::unique_ptr<ZdbODBCCursor, CursorDeleter>;

} // namespace qk::odbc
