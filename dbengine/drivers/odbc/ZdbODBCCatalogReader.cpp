// Catalog cursor reading helpers.
#include "dbengine/drivers/odbc/ZdbODBCCatalogReader.h"

namespace qk::odbc {

// Each entry's names are tried in order against the result's columns, stopping at the first match;
// when none matches, the entry's standard position is used. The output has one number per entry,
// in the order given. For example, {"TABLE_QUALIFIER|TABLE_CAT", 1} finds "TABLE_CAT" when a
// driver names that column that way, and gives 1 when neither name appears.
std::vector<uint16_t> ColumnNumbers(const ZdbCursor& cursor,
                                    std::initializer_list<CatalogColumn> columns)
{
    std::vector<uint16_t> out;
    const ZdbColumns& result = *cursor.ResultColumns();
    for (const CatalogColumn& c : columns) {
        uint16_t found = ZdbColumns::NOT_FOUND;
        const String names(c.names);
        for (size_t i = 0; i < names.GetTokenCount('|') && found == ZdbColumns::NOT_FOUND; ++i)
            found = result.ColumnNumber(names.GetToken(i, '|'));
        out.push_back(found == ZdbColumns::NOT_FOUND ? c.position : found);
    }
    return out;
}

bool OnRow(const ZdbCursor& cursor)
{
    return cursor.IsOpen() && !cursor.IsBOF() && !cursor.IsEOF() && cursor.CurrentRow();
}

bool Text(const ZdbCursor& cursor, uint16_t n, String& out)
{
    const ZdbVariable* v = cursor.Variable(n);
    // A missing variable, a NULL and an empty value all count as absent, and `out` is then left as
    // it was.
    if (!v || v->IsNull() || v->IsEmpty())
        return false;
    out = v->GetString();
    return true;
}

std::optional<long> Number(const ZdbCursor& cursor, uint16_t n)
{
    const ZdbVariable* v = cursor.Variable(n);
    if (!v || v->IsNull() || v->IsEmpty())
        return std::nullopt;
    // The double is cut toward zero, so 12.9 reads as 12 and -3.7 as -3.
    return long(v->GetDouble());
}

} // namespace qk::odbc
