// ZdbODBCCursor: catalog cursors, whose result set comes from an ODBC
// catalog function. They are read-only and forward only, and are described
// from SQLDescribeCol alone.
#include "dbengine/drivers/odbc/ZdbODBCApi.h"
#include "dbengine/drivers/odbc/ZdbODBCConnection.h"
#include "dbengine/drivers/odbc/ZdbODBCCursor.h"

namespace qk {

namespace {

// A C string argument: null stays null (length 0), any other is a text of
// length SQL_NTS.
SQLCHAR* Text(const char* s)
{
    // ODBC catalog functions take non-const SQLCHAR pointers, so the const is cast away. A null C
    // string stays a null pointer.
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s));
}
SQLSMALLINT ArgLength(const char* s)
{
    // SQL_NTS tells the driver that the text ends at its terminating zero. A null argument gets
    // length 0.
    return s ? SQLSMALLINT(SQL_NTS) : 0;
}
// A String argument is always a text, an empty one of length 0.
SQLCHAR* Text(const String& s)
{
    // Unlike the char overload, an empty String never becomes a null pointer: c_str always points
    // to text.
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str()));
}
SQLSMALLINT ArgLength(const String& s)
{
    // The length comes from the String's size rather than SQL_NTS, so an empty String is sent as a
    // zero-length text.
    return SQLSMALLINT(s.size());
}

} // namespace

// Checks run in order: first the sequence, then lazy allocation of the statement, then driver
// capability. A function id of 0 skips the capability check; Tables, Columns and TypeInfo pass 0.
// On success the status is marked as running until OpenCatalog hands it the catalog call's return
// code.
bool ZdbODBCCursor::CatalogAllowed(uint16_t function)
{
    // An open cursor, or one holding a prepared statement, already uses the statement handle that
    // the catalog function would run on.
    if (bOpen || bPrepared) {
        m_status.SetSequenceError();
        return false;
    }
    if (!m_statement && !AllocateStatement())
        return false;
    if (function && !ODBCConnection().IsODBCFunctionAvailable(function)) {
        m_status.SetDriverNotCapableError();
        return false;
    }
    m_status.eCode = ZDB_STILL_EXECUTING;
    return true;
}

// On a failed return code the cursor stays closed. Otherwise it is forced read-only, not updatable
// and without bookmarks, and flagged as a catalog cursor, before OnOpen describes and binds it.
void ZdbODBCCursor::OpenCatalog(int16_t rc)
{
    if (!SetStatus(rc, m_statement, String()))
        return;
    nOptions |= ZDB_CURSOR_READONLY | ZDB_CURSOR_NOEMULATION;
    bUpdatable = false;
    // The bookmark flag is cleared here, before OnOpen runs, so binding starts at column 1.
    m_bookmarks = false;
    m_catalog = true;
    // The base's open without running a statement: describe, bind, and
    // stand on the first row.
    OnOpen();
}

void ZdbODBCCursor::OpenTables(const char* qualifier, const char* owner, const char* name,
                               const char* type)
{
    // OpenTables alone also clears the bookmark flag before the checks, so it is off even when the
    // open is refused.
    m_bookmarks = false;
    if (!CatalogAllowed(0))
        return;
    // Retry repeats the call while the driver answers SQL_STILL_EXECUTING. Only the final code
    // reaches OpenCatalog.
    OpenCatalog(Retry([&] {
        return ODBC().pSQLTables(m_statement, Text(qualifier), ArgLength(qualifier), Text(owner),
                                 ArgLength(owner), Text(name), ArgLength(name), Text(type),
                                 ArgLength(type));
    }));
}

void ZdbODBCCursor::OpenColumns(const char* qualifier, const char* owner, const char* table,
                                const char* column)
{
    if (!CatalogAllowed(0))
        return;
    OpenCatalog(Retry([&] {
        return ODBC().pSQLColumns(m_statement, Text(qualifier), ArgLength(qualifier), Text(owner),
                                  ArgLength(owner), Text(table), ArgLength(table), Text(column),
                                  ArgLength(column));
    }));
}

void ZdbODBCCursor::OpenTypeInfo(int16_t sqlType)
{
    if (!CatalogAllowed(0))
        return;
    // The SQL type code picks which data types the result lists.
    OpenCatalog(Retry([&] { return ODBC().pSQLGetTypeInfo(m_statement, sqlType); }));
}

void ZdbODBCCursor::OpenPrimaryKeys(const String& qualifier, const String& owner,
                                    const String& table)
{
    if (!CatalogAllowed(SQL_API_SQLPRIMARYKEYS))
        return;
    OpenCatalog(Retry([&] {
        return ODBC().pSQLPrimaryKeys(m_statement, Text(qualifier), ArgLength(qualifier),
                                      Text(owner), ArgLength(owner), Text(table), ArgLength(table));
    }));
}

void ZdbODBCCursor::OpenIndices(const char* qualifier, const char* owner, const char* table,
                                bool unique)
{
    if (!CatalogAllowed(SQL_API_SQLSTATISTICS))
        return;
    OpenCatalog(Retry([&] {
        // With SQL_QUICK the driver returns cardinality and page counts only when they are readily
        // available, instead of computing them.
        return ODBC().pSQLStatistics(m_statement, Text(qualifier), ArgLength(qualifier),
                                     Text(owner), ArgLength(owner), Text(table), ArgLength(table),
                                     unique ? SQL_INDEX_UNIQUE : SQL_INDEX_ALL, SQL_QUICK);
    }));
}

void ZdbODBCCursor::OpenForeignKeys(const String& pkQualifier, const String& pkOwner,
                                    const String& pkTable, const String& fkQualifier,
                                    const String& fkOwner, const String& fkTable)
{
    if (!CatalogAllowed(SQL_API_SQLFOREIGNKEYS))
        return;
    OpenCatalog(Retry([&] {
        // The first three argument pairs name the primary-key table, the last three the
        // foreign-key table.
        return ODBC().pSQLForeignKeys(m_statement, Text(pkQualifier), ArgLength(pkQualifier),
                                      Text(pkOwner), ArgLength(pkOwner), Text(pkTable),
                                      ArgLength(pkTable), Text(fkQualifier), ArgLength(fkQualifier),
                                      Text(fkOwner), ArgLength(fkOwner), Text(fkTable),
                                      ArgLength(fkTable));
    }));
}

void ZdbODBCCursor::OpenProcedures(const String& qualifier, const String& owner, const String& name)
{
    if (!CatalogAllowed(SQL_API_SQLPROCEDURES))
        return;
    OpenCatalog(Retry([&] {
        return ODBC().pSQLProcedures(m_statement, Text(qualifier), ArgLength(qualifier),
                                     Text(owner), ArgLength(owner), Text(name), ArgLength(name));
    }));
}

void ZdbODBCCursor::OpenProcedureColumns(const String& qualifier, const String& owner,
                                         const String& name, const String& column)
{
    if (!CatalogAllowed(SQL_API_SQLPROCEDURECOLUMNS))
        return;
    OpenCatalog(Retry([&] {
        return ODBC().pSQLProcedureColumns(m_statement, Text(qualifier), ArgLength(qualifier),
                                           Text(owner), ArgLength(owner), Text(name),
                                           ArgLength(name), Text(column), ArgLength(column));
    }));
}

} // namespace qk
