// ZdbODBCIndex: index columns from the index catalog; CREATE and DROP
// INDEX text.
#include "dbengine/drivers/odbc/ZdbODBCIndex.h"

#include "dbengine/base/ZdbCapabilities.h"
#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/drivers/odbc/ZdbODBCApi.h"
#include "dbengine/drivers/odbc/ZdbODBCCatalogReader.h"
#include "dbengine/drivers/odbc/ZdbODBCConnection.h"
#include "dbengine/drivers/odbc/ZdbODBCTable.h"

namespace qk {

using odbc::Number;
using odbc::OnRow;
using odbc::OrNull;
using odbc::Text;

namespace {

} // namespace

ZdbODBCIndex::ZdbODBCIndex(ZdbODBCTable& table) : ZdbIndex(table)
{
    m_status.aSource = "Zdb ODBC Driver";
}

ZdbODBCIndex::~ZdbODBCIndex() = default;

ZdbODBCTable& ZdbODBCIndex::ODBCTable() const
{
    return static_cast<ZdbODBCTable&>(m_table);
}

// Reads the index's columns from its table's index catalog. Each matching row adds the table
// column it names, in catalog order, and the same rows supply uniqueness and sort direction.
bool ZdbODBCIndex::OpenImpl()
{
    ZdbODBCTable& table = ODBCTable();
    odbc::CatalogCursor cursor(table.Connection().CreateCatalogCursor());
    if (!cursor) {
        m_status.Set(ZDB_ERROR);
        return false;
    }
    cursor->OpenIndices(OrNull(table.GetCatalog()), OrNull(table.GetOwner()),
                        table.GetName().c_str(), false);
    // m_status is set here from the catalog open and is not changed by the loop below, so a failed
    // open skips the loop and is returned as it is.
    m_status = cursor->Status();
    // n is read by position in this list: n[3] is NON_UNIQUE, n[4] INDEX_QUALIFIER, n[5]
    // INDEX_NAME, n[6] TYPE, n[7] COLUMN_NAME and n[8] the sort direction.
    const auto n = odbc::ColumnNumbers(*cursor, {{"TABLE_QUALIFIER|TABLE_CAT", 1},
                                                 {"TABLE_OWNER|TABLE_SCHEM", 2},
                                                 {"TABLE_NAME", 3},
                                                 {"NON_UNIQUE", 4},
                                                 {"INDEX_QUALIFIER", 5},
                                                 {"INDEX_NAME", 6},
                                                 {"TYPE", 7},
                                                 {"COLUMN_NAME", 9},
                                                 {"COLLATION|ASC_OR_DESC", 10}});
    auto opened = std::make_shared<ZdbColumns>();
    const ZdbColumns& tableColumns = *table.Columns();
    while (m_status.IsOk() && OnRow(*cursor)) {
        String qualifier, name, column, collation;
        // A row is used only when three things hold. It is an index row, not the statistics row; a
        // NULL TYPE counts as statistics. Its qualifier fits aOwner. Its INDEX_NAME equals aName
        // ignoring case, so a NULL INDEX_NAME never matches.
        const bool use = Number(*cursor, n[6]).value_or(SQL_TABLE_STAT) != SQL_TABLE_STAT &&
                         // An index named without its qualifier is found in any.
                         (aOwner.empty() || !Text(*cursor, n[4], qualifier) ||
                          qualifier.EqualsIgnoreCase(aOwner)) &&
                         Text(*cursor, n[5], name) && name.EqualsIgnoreCase(aName);
        if (use) {
            // NON_UNIQUE 0 marks the index unique; a NULL is read as 1 and leaves the flag as it
            // was.
            if (Number(*cursor, n[3]).value_or(1) == 0)
                nFlags |= INDEX_UNIQUE;
            // A NULL COLUMN_NAME gives NOT_FOUND, so such a row adds no column, and neither does a
            // name the table's list yields no column for.
            const uint16_t k = Text(*cursor, n[7], column) ? tableColumns.ColumnNumber(column)
                                                           : ZdbColumns::NOT_FOUND;
            if (const ZdbColumn* source = tableColumns[k]) {
                // The table's column is copied so that the DESCENDING flag set for this index
                // leaves the table's own column unchanged.
                auto copy = std::make_unique<ZdbColumn>(*source);
                if (Text(*cursor, n[8], collation) && collation == "D")
                    copy->SetFlags(uint8_t(copy->GetFlags() | ZDB_COLUMN_DESCENDING));
                opened->Insert(std::move(copy));
            }
        }
        cursor->Move(ZDB_POS_NEXT, 1);
    }
    if (m_status.eCode == ZDB_NO_DATA)
        m_status.eCode = ZDB_SUCCESS;
    // The stored list keeps the columns as read, while xColumns gets a separate list built from
    // it, so edits to the working columns leave the stored ones alone.
    xStoredColumns = opened;
    xColumns = std::make_shared<ZdbColumns>(*opened);
    return StatusOk();
}

String ZdbODBCIndex::CreateStatement() const
{
    const ZdbODBCTable& table = ODBCTable();
    const ZdbODBCConnection& c = table.Connection();
    // Example with '"' as quote: unique index ix, owner s, table T, columns a and b with b
    // descending. The text is CREATE UNIQUE INDEX "s"."ix" ON <quoted T>("a","b" DESC ) once the
    // trailing comma is cut.
    String text = "CREATE ";
    if (IsUnique())
        text += "UNIQUE ";
    text += "INDEX ";
    if (!aOwner.empty())
        text += c.IdentifierQuotation(aOwner) + ".";
    text += c.IdentifierQuotation(aName) + " ON " + c.QuoteTableName(table.QualifiedName()) + "(";
    for (uint16_t k = 1; k < xColumns->Count(); ++k) {
        const ZdbColumn& column = *(*xColumns)[k];
        text += c.IdentifierQuotation(column.GetName());
        if (column.GetFlags() & ZDB_COLUMN_DESCENDING)
            text += " DESC ";
        text += ",";
    }
    while (!text.empty() && text.back() == ',')
        text.pop_back();
    return text + ")";
}

bool ZdbODBCIndex::CreateImpl()
{
    ZdbODBCConnection& c = ODBCTable().Connection();
    if (!c.ExecuteSQL(CreateStatement()))
        m_status = c.Status();
    return StatusOk();
}

bool ZdbODBCIndex::DropImpl()
{
    ZdbODBCTable& table = ODBCTable();
    ZdbODBCConnection& c = table.Connection();
    const String index = c.IdentifierQuotation(aName);
    const String owner =
        !table.GetOwner().empty() && c.IsCapable(ZDB_CAP_OWNER_IN_TABLE_DEFINITIONS)
            ? c.IdentifierQuotation(table.GetOwner()) + "."
            : String();
    // Up to four statements are tried in order, and the first one the data source runs ends the
    // drop. ALTER TABLE ... DROP CONSTRAINT comes first where columns can be altered. DROP INDEX
    // owner.index follows when the index has an owner. Then come table.index and the bare index,
    // both prefixed by the table's owner where definitions accept one.
    std::vector<String> forms;
    if (c.IsCapable(ZDB_CAP_ALTER_COLUMNS)) {
        String text = "ALTER TABLE ";
        if (!table.GetCatalog().empty() && c.IsCapable(ZDB_CAP_CATALOG_IN_TABLE_DEFINITIONS))
            text += c.IdentifierQuotation(table.GetCatalog()) + String(1, c.GetCatalogSeparator());
        text += owner + c.IdentifierQuotation(table.GetName()) + " DROP CONSTRAINT " + index;
        forms.push_back(text);
    }
    if (!aOwner.empty())
        forms.push_back("DROP INDEX " + c.IdentifierQuotation(aOwner) + "." + index);
    forms.push_back("DROP INDEX " + owner + c.IdentifierQuotation(table.GetName()) + "." + index);
    forms.push_back("DROP INDEX " + owner + index);
    for (const String& form : forms) {
        if (c.ExecuteSQL(form)) {
            m_status.eCode = ZDB_SUCCESS;
            return true;
        }
    }
    // When every form fails, the connection's own errors are not kept: the index reports ZDB_ERROR
    // with state 01000 and the engine text, with its "#" replaced by the index name.
    String text = ZdbResId(ZDB_TEXT_INDEX_DAMAGED);
    text.SearchAndReplace("#", aName);
    m_status.Set(ZDB_ERROR, "01000", ZdbStatus::CreateErrorMessage(text.c_str()), 0, String());
    return false;
}

} // namespace qk
