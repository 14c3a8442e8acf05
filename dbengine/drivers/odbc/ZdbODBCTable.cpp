// ZdbODBCTable: columns and key from the catalog; generated definitions.
//
// Invariants: after a successful open the saved column list is a copy of
// the column list as the data source reports it; every statement this table
// generates quotes each name with the connection's identifier quote.
#include "dbengine/drivers/odbc/ZdbODBCTable.h"

#include "dbengine/base/ZdbCapabilities.h"
#include "dbengine/base/ZdbResId.h"
#include "dbengine/drivers/odbc/ZdbODBCApi.h"
#include "dbengine/drivers/odbc/ZdbODBCCatalogReader.h"
#include "dbengine/drivers/odbc/ZdbODBCConnection.h"
#include "dbengine/drivers/odbc/ZdbODBCCursor.h"
#include "dbengine/drivers/odbc/ZdbODBCIndex.h"

namespace qk {

using odbc::CatalogCursor;
using odbc::Number;
using odbc::OnRow;
using odbc::OrNull;
using odbc::Text;

ZdbODBCTable::ZdbODBCTable(ZdbODBCConnection& connection) : ZdbTable(connection)
{
    m_status.aSource = "Zdb ODBC Driver";
}

ZdbODBCTable::~ZdbODBCTable() = default;

ZdbODBCConnection& ZdbODBCTable::Connection() const
{
    return static_cast<ZdbODBCConnection&>(m_connection);
}

// The table takes the connection's status after the statement, whatever ExecuteSQL returned, and
// that status decides the result.
bool ZdbODBCTable::Run(const String& sql)
{
    Connection().ExecuteSQL(sql);
    m_status = Connection().Status();
    return StatusOk();
}

// Catalog and owner are added only when set and accepted by the data source, for definitions when
// definition is true and otherwise for data statements. Example: catalog c and owner o, both
// accepted, '"' quotes and '.' as separator give "c"."o". before the quoted name.
String ZdbODBCTable::Prefix(bool definition) const
{
    const ZdbODBCConnection& c = Connection();
    String prefix;
    if (!aCatalog.empty() && c.IsCapable(definition ? ZDB_CAP_CATALOG_IN_TABLE_DEFINITIONS
                                                    : ZDB_CAP_CATALOG_IN_STATEMENTS))
        prefix += c.IdentifierQuotation(aCatalog) + String(1, c.GetCatalogSeparator());
    if (!aOwner.empty() &&
        c.IsCapable(definition ? ZDB_CAP_OWNER_IN_TABLE_DEFINITIONS : ZDB_CAP_OWNER_IN_STATEMENTS))
        prefix += c.IdentifierQuotation(aOwner) + ".";
    return prefix;
}

String ZdbODBCTable::DefinitionName() const
{
    return Prefix(true) + Connection().IdentifierQuotation(aName);
}

// The name is an argument so that RenameImpl can name both the old and the new table with the
// data-statement prefix.
String ZdbODBCTable::ManipulationName(const String& name) const
{
    return Prefix(false) + Connection().IdentifierQuotation(name);
}

// Fills xColumns from the column catalog, then marks key columns from the index catalog. On
// success it saves a copy as the stored columns that AlterImpl compares against.
bool ZdbODBCTable::OpenImpl()
{
    ZdbODBCConnection& c = Connection();
    CatalogCursor cursor(c.CreateCatalogCursor());
    if (!cursor) {
        m_status.Set(ZDB_ERROR);
        return false;
    }
    m_status = cursor->Status();
    if (!StatusOk())
        return false;
    // Catalog and owner join the column search only as the data source's statement capabilities
    // allow; the same pair is reused for the index search below.
    const char* qualifier = OrNull(aCatalog, c.IsCapable(ZDB_CAP_CATALOG_IN_STATEMENTS));
    const char* owner = OrNull(aOwner, c.IsCapable(ZDB_CAP_OWNER_IN_STATEMENTS));
    cursor->OpenColumns(qualifier, owner, aName.c_str(), nullptr);
    m_status = cursor->Status();
    if (!StatusOk()) {
        // ZDB_NO_DATA from the column search means there is no such table, and it becomes a
        // not-exists file error naming aName.
        if (m_status.eCode == ZDB_NO_DATA)
            m_status.IsFileError(ERRCODE_IO_NOTEXISTS, ZDB_FILE_TABLE, aName);
        return false;
    }
    // n is read by position: n[0] qualifier, n[1] owner, n[2] table, n[3] column name, n[4]
    // DATA_TYPE, n[5] TYPE_NAME, n[6] size, n[8] scale, n[10] NULLABLE, n[11] REMARKS.
    const auto n = odbc::ColumnNumbers(*cursor, {{"TABLE_QUALIFIER|TABLE_CAT", 1},
                                                 {"TABLE_OWNER|TABLE_SCHEM", 2},
                                                 {"TABLE_NAME", 3},
                                                 {"COLUMN_NAME", 4},
                                                 {"DATA_TYPE", 5},
                                                 {"TYPE_NAME", 6},
                                                 {"PRECISION|COLUMN_SIZE", 7},
                                                 {"LENGTH|BUFFER_LENGTH", 8},
                                                 {"SCALE|DECIMAL_DIGITS", 9},
                                                 {"RADIX|NUM_PREC_RADIX", 10},
                                                 {"NULLABLE", 11},
                                                 {"REMARKS", 12}});
    // The table name is a search pattern to the catalog, and without an
    // owner several owners' tables of that name may answer: only rows of
    // the first table that carries exactly this name are taken.
    String tableOwner, tableQualifier;
    bool chosen = false;
    while (OnRow(*cursor)) {
        String table, rowOwner, rowQualifier, name, typeName;
        Text(*cursor, n[2], table);
        Text(*cursor, n[1], rowOwner);
        Text(*cursor, n[0], rowQualifier);
        // Example without an owner: rows for a.T, a.T and b.T arrive. The first row fixes owner a,
        // so both a.T columns are taken and the b.T row is skipped. Owner and qualifier compare
        // exactly, the table name ignoring case, and a row with a NULL COLUMN_NAME is skipped.
        if (table.EqualsIgnoreCase(aName) && Text(*cursor, n[3], name) &&
            (!chosen || (rowOwner == tableOwner && rowQualifier == tableQualifier))) {
            if (!chosen) {
                chosen = true;
                tableOwner = rowOwner;
                tableQualifier = rowQualifier;
            }
            // A NULL DATA_TYPE is mapped as 0; a type name whose type info has bMoney set
            // overrides the mapping with CURRENCY.
            ZdbDatabaseType type =
                ZdbODBCConnection::MapType(int16_t(Number(*cursor, n[4]).value_or(0)));
            Text(*cursor, n[5], typeName);
            const ZdbTypeInfo* info = GetColumnTypeInfo(typeName);
            if (info && info->bMoney)
                type = ZDB_TYPE_CURRENCY;
            uint8_t flags = 0;
            // A column is nullable only when NULLABLE is nonzero and its type info allows nulls.
            // Without type info for TYPE_NAME it is neither nullable nor auto-increment.
            if (Number(*cursor, n[10]).value_or(0) != 0 && info && info->bNullable)
                flags |= ZDB_COLUMN_NULLABLE;
            if (info && info->bAutoIncrement)
                flags |= ZDB_COLUMN_AUTOINCREMENT;
            auto column =
                std::make_unique<ZdbColumn>(name, type, Number(*cursor, n[6]).value_or(0),
                                            uint8_t(Number(*cursor, n[8]).value_or(0)), flags);
            // The position is the list's count just before insertion, so positions follow catalog
            // order.
            column->SetPosition(xColumns->Count());
            String remarks;
            Text(*cursor, n[11], remarks);
            column->SetDescription(remarks);
            xColumns->Insert(std::move(column));
        }
        cursor->Move(ZDB_POS_NEXT, 1);
    }
    // The key is read only once a table was chosen, and with that table's own qualifier and owner,
    // so key rows of another owner's table of the same name are ignored.
    if (chosen) {
        cursor->Close();
        cursor->OpenIndices(qualifier, owner, aName.c_str(), true);
        m_status = cursor->Status();
        if (StatusOk())
            ReadUniqueKey(*cursor, tableQualifier.c_str(), tableOwner.c_str());
    }
    cursor.reset();
    // Fewer than two entries means the open failed: not-exists when no catalog row matched,
    // otherwise a bare ZDB_ERROR.
    if (xColumns->Count() < 2) {
        if (!chosen)
            m_status.IsFileError(ERRCODE_IO_NOTEXISTS, ZDB_FILE_TABLE, aName);
        else
            m_status.Set(ZDB_ERROR);
        return false;
    }
    // The stored columns are a separate list built from the working ones, so later edits to
    // xColumns show up as differences in AlterImpl.
    xStoredColumns = std::make_shared<ZdbColumns>(*xColumns);
    m_status.eCode = ZDB_SUCCESS;
    return true;
}

// Marks the key columns of the table's first unique index. Rows of other tables and statistics
// rows are skipped. The first row with NON_UNIQUE 0 (NULL counts as non-unique) fixes the index
// name and qualifier, and later rows of that index add their columns. Example: rows ix1
// (non-unique) a, ix2 (unique) b, ix2 c, ix3 (unique) d mark b and c.
void ZdbODBCTable::ReadUniqueKey(ZdbODBCCursor& cursor, const char* qualifier, const char* owner)
{
    const auto n = odbc::ColumnNumbers(cursor, {{"TABLE_QUALIFIER|TABLE_CAT", 1},
                                                {"TABLE_OWNER|TABLE_SCHEM", 2},
                                                {"TABLE_NAME", 3},
                                                {"NON_UNIQUE", 4},
                                                {"INDEX_QUALIFIER", 5},
                                                {"INDEX_NAME", 6},
                                                {"TYPE", 7},
                                                {"COLUMN_NAME", 9}});
    String indexName, indexQualifier;
    while (cursor.Status().IsOk() && OnRow(cursor)) {
        String table, rowOwner, rowQualifier, name, rowIndexQualifier, column;
        Text(cursor, n[2], table);
        Text(cursor, n[1], rowOwner);
        Text(cursor, n[0], rowQualifier);
        const bool sameTable =
            table.EqualsIgnoreCase(aName) && rowOwner == owner && rowQualifier == qualifier;
        if (sameTable && Number(cursor, n[6]).value_or(0) != SQL_TABLE_STAT &&
            Text(cursor, n[5], name)) {
            const bool hasQualifier = Text(cursor, n[4], rowIndexQualifier);
            bool belongs = false;
            if (!indexName.empty() && name.EqualsIgnoreCase(indexName) &&
                (!hasQualifier || rowIndexQualifier.EqualsIgnoreCase(indexQualifier))) {
                belongs = true;
            } else if (indexName.empty() && Number(cursor, n[3]).value_or(1) == 0) {
                indexName = name;
                if (hasQualifier)
                    indexQualifier = rowIndexQualifier;
                belongs = true;
            }
            if (belongs && Text(cursor, n[7], column)) {
                const uint16_t k = xColumns->ColumnNumber(column);
                if (ZdbColumn* c = (*xColumns)[k])
                    c->SetFlags(uint8_t(c->GetFlags() | ZDB_COLUMN_KEY));
            }
        }
        cursor.Move(ZDB_POS_NEXT, 1);
    }
}

// Example: a column price with DECIMAL type info, length 10, scale 2, not nullable, with notNull
// true. It appends the quoted name, the data source's type name, then (10,2) NOT NULL. Character
// and binary types get (length) alone; other types get no size.
bool ZdbODBCTable::GenerateColumnCommand(String& text, const ZdbColumn& column, bool notNull)
{
    const ZdbTypeInfo* info = GetColumnTypeInfo(column);
    if (!info) {
        m_status.SetDriverNotCapableError();
        return false;
    }
    text += Connection().IdentifierQuotation(column.GetName()) + " " + info->aName;
    switch (info->eType) {
    case ZDB_TYPE_CHAR:
    case ZDB_TYPE_VARCHAR:
    case ZDB_TYPE_BINARY:
    case ZDB_TYPE_VARBINARY:
        text.append("(").append(String::CreateFromInt64(column.GetLength())).append(")");
        break;
    case ZDB_TYPE_DECIMAL:
    case ZDB_TYPE_NUMERIC:
        text.append("(")
            .append(String::CreateFromInt64(column.GetLength()))
            .append(",")
            .append(String::CreateFromInt64(column.GetScale()))
            .append(")");
        break;
    default: break;
    }
    // notNull is false where the data source takes no NOT NULL columns, and then no column is
    // marked.
    if (!column.IsNullable() && notNull)
        text += " NOT NULL";
    return true;
}

bool ZdbODBCTable::GenerateAddCommands(String& text, bool notNull)
{
    // Each definition is followed by ",", and the caller cuts the last one. On a column without a
    // fitting type, false is returned with the text holding the definitions before it.
    for (uint16_t k = 1; k < xColumns->Count(); ++k) {
        if (!GenerateColumnCommand(text, *(*xColumns)[k], notNull))
            return false;
        text += ",";
    }
    return true;
}

bool ZdbODBCTable::CreateImpl()
{
    const bool notNull = Connection().IsCapable(ZDB_CAP_NOT_NULL_COLUMNS);
    String text = "CREATE TABLE " + DefinitionName() + " (";
    if (!GenerateAddCommands(text, notNull))
        return false;
    // Example: columns a INTEGER and b VARCHAR(10) give CREATE TABLE <name> ("a" INTEGER,"b"
    // VARCHAR(10)) once the trailing comma is cut.
    while (!text.empty() && text.back() == ',')
        text.pop_back();
    text += ")";
    return Run(text);
}

bool ZdbODBCTable::DropImpl()
{
    return Run("DROP TABLE " + DefinitionName());
}

bool ZdbODBCTable::AlterImpl()
{
    ZdbODBCConnection& c = Connection();
    const bool notNull = c.IsCapable(ZDB_CAP_NOT_NULL_COLUMNS);
    const String prefix = "ALTER TABLE " + DefinitionName();
    ZdbColumns& saved = *xStoredColumns;
    const ZdbColumns& wanted = *xColumns;

    // ALTER TABLE offers only ADD and DROP: a column whose definition
    // changed would have to be dropped, losing its values. Such a change is
    // refused, and so is any statement before the whole plan is known to be
    // possible.
    for (uint16_t k = 1; k < saved.Count(); ++k) {
        const uint16_t w = wanted.ColumnNumber(saved[k]->GetName());
        if (w != ZdbColumns::NOT_FOUND &&
            !saved[k]->Compare(*wanted[w], ZDB_COLUMN_NULLABLE | ZDB_COLUMN_AUTOINCREMENT)) {
            String text = ZdbResId(TEXT_COLUMN_CHANGE);
            text.SearchAndReplace("#", saved[k]->GetName());
            m_status.Set(ZDB_ERROR, "S1C00", ZdbStatus::CreateErrorMessage(text.c_str()), 0,
                         String());
            return false;
        }
    }
    // Every ADD statement is built before any statement runs, so a new column without a fitting
    // type fails the alter with the table untouched.
    std::vector<std::pair<uint16_t, String>> additions;
    for (uint16_t k = 1; k < wanted.Count(); ++k) {
        if (saved.ColumnNumber(wanted[k]->GetName()) != ZdbColumns::NOT_FOUND)
            continue;
        String text = prefix + " ADD ";
        if (!GenerateColumnCommand(text, *wanted[k], notNull))
            return false;
        additions.emplace_back(k, text);
    }

    // Drops run from the last column down, so RemoveColumn(k) shifts only entries already visited.
    // Example: saved a, b, c and wanted a, c, d drop b, then add d.
    for (uint16_t k = uint16_t(saved.Count() - 1); k >= 1; --k) {
        if (wanted.ColumnNumber(saved[k]->GetName()) != ZdbColumns::NOT_FOUND)
            continue;
        if (!Run(prefix + " DROP " + c.IdentifierQuotation(saved[k]->GetName())))
            return false;
        // saved follows each statement that succeeded, so after a failure part way the stored
        // columns describe the table as it now stands.
        saved.RemoveColumn(k);
    }
    for (const auto& [k, text] : additions) {
        if (!Run(text))
            return false;
        saved.Insert(std::make_unique<ZdbColumn>(*wanted[k]));
    }
    // OpenImpl appends to xColumns, so both lists are emptied first; the columns are then reread
    // as the data source now reports them.
    xColumns = std::make_shared<ZdbColumns>();
    xStoredColumns = std::make_shared<ZdbColumns>();
    return OpenImpl();
}

// Renames by copying: it creates the table under the new name from xColumns, copies every row with
// INSERT ... SELECT *, then drops the old table, undoing what was done when a step fails.
bool ZdbODBCTable::RenameImpl(const String& newName)
{
    // Names are always quoted, so a change of case is a new name.
    if (newName == aName)
        return true;
    ZdbODBCConnection& c = Connection();
    const String oldName = aName;
    // Where the data source keeps definitions in transactions, the copy and
    // the drop are one transaction (unless the host has one open, which
    // then holds them).
    const bool transaction = c.TransactionDepth() == 0 && c.HasDefinitionTransactions();
    if (transaction && !c.BeginTrans()) {
        m_status = c.Status();
        return false;
    }
    // undo rolls the transaction back. Without one, it switches aName to the new name, because
    // DropImpl drops whatever aName names, and drops the new table. It then restores the old name
    // and the failure's status. Callers pass a copy of m_status because DropImpl overwrites it.
    auto undo = [&](const ZdbStatus& failure) {
        if (transaction) {
            c.RollbackTrans();
        } else {
            aName = newName;
            DropImpl();
        }
        aName = oldName;
        m_status = failure;
        return false;
    };
    aName = newName;
    if (!CreateImpl()) {
        // Nothing was created, so nothing is dropped; only the transaction is rolled back.
        const ZdbStatus failure = m_status;
        aName = oldName;
        if (transaction)
            c.RollbackTrans();
        m_status = failure;
        return false;
    }
    if (!Run("INSERT INTO " + ManipulationName(newName) + " SELECT * FROM " +
             ManipulationName(oldName)))
        return undo(ZdbStatus(m_status));
    // aName goes back to the old name before DropImpl, which drops the table aName names.
    aName = oldName;
    if (!DropImpl())
        return undo(ZdbStatus(m_status));
    if (transaction && !c.CommitTrans()) {
        m_status = c.Status();
        return false;
    }
    return true;
}

// Returns one index name per call. With first set, it rereads the index catalog into m_indexNames
// as qualifier.name; entries, or the name alone when the qualifier is NULL. Statistics rows are
// skipped, and so is a row whose entry repeats the one just before it ignoring case. Example: rows
// q.ix a, q.ix b, pk c give q.ix, then pk, then false with an empty name.
bool ZdbODBCTable::GetIndexName(String& name, bool first)
{
    m_status.eCode = ZDB_SUCCESS;
    if (first) {
        m_indexNames.clear();
        CatalogCursor cursor(Connection().CreateCatalogCursor());
        if (cursor) {
            cursor->OpenIndices(OrNull(aCatalog), OrNull(aOwner), aName.c_str(), false);
            const auto n = odbc::ColumnNumbers(
                *cursor, {{"INDEX_QUALIFIER", 5}, {"INDEX_NAME", 6}, {"TYPE", 7}});
            String previous;
            while (OnRow(*cursor)) {
                String entry, part;
                if (Number(*cursor, n[2]).value_or(0) != SQL_TABLE_STAT) {
                    if (Text(*cursor, n[0], part))
                        entry = part + ".";
                    if (Text(*cursor, n[1], part))
                        entry += part;
                    if (!entry.EqualsIgnoreCase(previous)) {
                        previous = entry;
                        m_indexNames += entry + ";";
                    }
                }
                cursor->Move(ZDB_POS_NEXT, 1);
            }
        }
        m_status.eCode = ZDB_SUCCESS;
    }
    const size_t end = m_indexNames.find(';');
    if (end == String::npos) {
        name.clear();
        return false;
    }
    name = m_indexNames.substr(0, end);
    m_indexNames.erase(0, end + 1);
    return true;
}

long ZdbODBCTable::MaxColumnsInIndex() const
{
    uint16_t value = 0;
    // value stays 0 when GetODBCInfo does not fill it; in ODBC a 0 answer means no limit is
    // reported.
    Connection().GetODBCInfo(SQL_MAX_COLUMNS_IN_INDEX, value);
    return value;
}

bool ZdbODBCTable::Cancel()
{
    // Only checks that the table is open; no call reaches the data source.
    if (!bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    return true;
}

ZdbIndex* ZdbODBCTable::CreateIndex()
{
    return new ZdbODBCIndex(*this);
}

} // namespace qk
