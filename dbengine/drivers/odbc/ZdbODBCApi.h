// The driver manager's entry points as the bridge calls them. Only the
// bridge's own sources include this header: it brings in unixODBC's headers
// (which give every type its real width: SQLLEN and SQLULEN are 64-bit) and
// their macros. The library is never linked; its functions are reached
// through the pointers that LoadLibrary_ODBC resolves by name.
#pragma once

#include <sql.h>
#include <sqlext.h>

namespace qk {

// The 53 names, in the order in which they are resolved: the core
// functions, level 1, level 2, and SQLBindParameter last.
#define ZDB_ODBC_ENTRY_POINTS(X)                                                                   \
    X(SQLAllocConnect)                                                                             \
    X(SQLAllocEnv)                                                                                 \
    X(SQLAllocStmt)                                                                                \
    X(SQLBindCol)                                                                                  \
    X(SQLCancel)                                                                                   \
    X(SQLColAttributes)                                                                            \
    X(SQLConnect)                                                                                  \
    X(SQLDescribeCol)                                                                              \
    X(SQLDisconnect)                                                                               \
    X(SQLError)                                                                                    \
    X(SQLExecDirect)                                                                               \
    X(SQLExecute)                                                                                  \
    X(SQLFetch)                                                                                    \
    X(SQLFreeConnect)                                                                              \
    X(SQLFreeEnv)                                                                                  \
    X(SQLFreeStmt)                                                                                 \
    X(SQLGetCursorName)                                                                            \
    X(SQLNumResultCols)                                                                            \
    X(SQLPrepare)                                                                                  \
    X(SQLRowCount)                                                                                 \
    X(SQLSetCursorName)                                                                            \
    X(SQLTransact)                                                                                 \
    X(SQLColumns)                                                                                  \
    X(SQLDriverConnect)                                                                            \
    X(SQLGetConnectOption)                                                                         \
    X(SQLGetData)                                                                                  \
    X(SQLGetFunctions)                                                                             \
    X(SQLGetInfo)                                                                                  \
    X(SQLGetStmtOption)                                                                            \
    X(SQLGetTypeInfo)                                                                              \
    X(SQLParamData)                                                                                \
    X(SQLPutData)                                                                                  \
    X(SQLSetConnectOption)                                                                         \
    X(SQLSetStmtOption)                                                                            \
    X(SQLSpecialColumns)                                                                           \
    X(SQLStatistics)                                                                               \
    X(SQLTables)                                                                                   \
    X(SQLBrowseConnect)                                                                            \
    X(SQLColumnPrivileges)                                                                         \
    X(SQLDataSources)                                                                              \
    X(SQLDescribeParam)                                                                            \
    X(SQLExtendedFetch)                                                                            \
    X(SQLForeignKeys)                                                                              \
    X(SQLMoreResults)                                                                              \
    X(SQLNativeSql)                                                                                \
    X(SQLNumParams)                                                                                \
    X(SQLParamOptions)                                                                             \
    X(SQLPrimaryKeys)                                                                              \
    X(SQLProcedureColumns)                                                                         \
    X(SQLProcedures)                                                                               \
    X(SQLSetPos)                                                                                   \
    X(SQLTablePrivileges)                                                                          \
    X(SQLBindParameter)

// One pointer per entry point, named pSQL... after the function; null until
// resolved. The types are those of the driver manager's own declarations.
struct ZdbODBCEntryPoints {
#define ZDB_ODBC_POINTER(name) decltype(&::name) p##name = nullptr;
    ZDB_ODBC_ENTRY_POINTS(ZDB_ODBC_POINTER)
#undef ZDB_ODBC_POINTER
};

// The process's entry points (filled by LoadLibrary_ODBC).
const ZdbODBCEntryPoints& ODBC();

// Whether the driver manager is loaded with every entry point resolved.
bool IsODBCLoaded();

} // namespace qk
