// A fake ODBC driver manager for the failure paths a real one will not show
// on demand: it exports the 53 names the bridge resolves (all but
// SQLBindParameter when built with FAKE_OMIT_BINDPARAMETER) and behaves as
// the knobs set through fake_set say. Every statement that starts with
// "SELECT" delivers the rows 1..rows of one INTEGER column "n"; any other
// statement delivers no result and reports one row touched.
//
// Knobs (fake_set) and counters (fake_get) share one name space:
//   error_rc         what SQLError answers (0, or 100 for no data)
//   error_length     length of the message SQLError gives (0: "fake error")
//   active           SQL_ACTIVE_STATEMENTS            fetch_direction  SQL_FETCH_DIRECTION
//   quote            SQL_IDENTIFIER_QUOTE_CHAR (a character code; 32 = blank)
//   positioned       1: concurrency, sensitivity and SQLSetPos for positioned changes
//   need_data        1: SQLExecDirect/SQLExecute ask for data the statement has no parameter for
//   still            how many times SQLExecDirect answers SQL_STILL_EXECUTING first
//   setpos_rc        what SQLSetPos answers          setpos_status  the row status it leaves
//   rows             rows a SELECT delivers (default 3)
//   connect_rc       what SQLDriverConnect answers (default success)
// Counters: SQLAllocEnv, SQLError, SQLDriverConnect, SQLDriverConnect_noprompt,
//   SQLDisconnect, SQLFreeConnect, SQLAllocStmt, SQLCancel, SQLSetConnectOption,
//   SQLSetPos. fake_text("connect") is the last connect string.
#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// One map holds both knobs and counters. As a function-local static it exists by the first call of
// any exported function, and fake_reset empties it.
std::map<std::string, long>& Values()
{
    static std::map<std::string, long> values;
    return values;
}
// find leaves an unset key absent, so reading a knob never creates it; an unset key gives
// fallback.
long Get(const char* key, long fallback = 0)
{
    auto it = Values().find(key);
    return it == Values().end() ? fallback : it->second;
}
// operator[] starts an unseen counter at 0 before the increment.
void Count(const char* key)
{
    ++Values()[key];
}
std::string& LastConnect()
{
    static std::string text;
    return text;
}

// Every handle the fake hands out is one of these, so Valid tells environment, connection and
// statement handles apart by kind.
struct Handle {
    int kind; // 1 env, 2 dbc, 3 stmt
    bool connected = false;
    bool isSelect = false;
    // Rows delivered since the last execute; NextRow compares it with the rows knob.
    long row = 0;
    // SQL_STILL_EXECUTING answers this statement still owes; see SQLExecDirect.
    long stillLeft = 0;
    // The row status array of the last SQLExtendedFetch, which SQLSetPos writes into.
    SQLUSMALLINT* rowStatus = nullptr;
    // Only the last SQLBindCol binding is kept, whatever column number it named.
    SQLPOINTER boundBuffer = nullptr;
    SQLLEN* boundLength = nullptr;
};

// A null handle, or one of another kind, makes the callers answer SQL_INVALID_HANDLE.
bool Valid(SQLHANDLE h, int kind)
{
    return h && static_cast<Handle*>(h)->kind == kind;
}
Handle* H(SQLHANDLE h)
{
    return static_cast<Handle*>(h);
}

// Reports the full length even when the text is cut, and writes at most room-1 characters plus a
// terminator. Example: "fake error" (10 characters) into room 6 gives "fake " with length 10.
void CopyText(const char* text, SQLCHAR* out, SQLSMALLINT room, SQLSMALLINT* length)
{
    const size_t n = std::strlen(text);
    if (length)
        *length = SQLSMALLINT(n);
    if (out && room > 0) {
        const size_t m = n < size_t(room - 1) ? n : size_t(room - 1);
        std::memcpy(out, text, m);
        out[m] = 0;
    }
}

// Resets the row count for a new result; with need_data set the statement answers SQL_NEED_DATA
// instead.
SQLRETURN Execute(Handle* s, const char* text)
{
    s->isSelect = text && std::strncmp(text, "SELECT", 6) == 0;
    s->row = 0;
    if (Get("need_data"))
        return SQL_NEED_DATA;
    return SQL_SUCCESS;
}

} // namespace

#pragma GCC visibility push(default)
extern "C" {

void fake_set(const char* key, long value)
{
    Values()[key] = value;
}
long fake_get(const char* key)
{
    return Get(key);
}
// Clears every knob and counter, still_done included, and the last connect string.
void fake_reset()
{
    Values().clear();
    LastConnect().clear();
}
// The key is ignored: the only text kept is the last connect string.
const char* fake_text(const char*)
{
    return LastConnect().c_str();
}

SQLRETURN SQL_API SQLAllocEnv(SQLHENV* env)
{
    Count("SQLAllocEnv");
    *env = new Handle{1};
    return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLAllocConnect(SQLHENV env, SQLHDBC* dbc)
{
    if (!Valid(env, 1))
        return SQL_INVALID_HANDLE;
    *dbc = new Handle{2};
    return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLAllocStmt(SQLHDBC dbc, SQLHSTMT* stmt)
{
    if (!Valid(dbc, 2))
        return SQL_INVALID_HANDLE;
    Count("SQLAllocStmt");
    *stmt = new Handle{3};
    return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLFreeEnv(SQLHENV env)
{
    delete H(env);
    return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLFreeConnect(SQLHDBC dbc)
{
    if (!Valid(dbc, 2))
        return SQL_INVALID_HANDLE;
    Count("SQLFreeConnect");
    delete H(dbc);
    return SQL_SUCCESS;
}
// Only SQL_DROP frees the handle; other options do nothing, so the statement keeps its binding and
// row count.
SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option)
{
    if (!Valid(stmt, 3))
        return SQL_INVALID_HANDLE;
    if (option == SQL_DROP)
        delete H(stmt);
    return SQL_SUCCESS;
}
// The state is HY000 each time. With error_rc set, that code is returned before the native error
// or the message is written; 100 answers no data. Otherwise every call reports the same error
// again. The answer is SQL_SUCCESS_WITH_INFO when the message does not fit with its terminator:
// error_length 10 into room 10 is cut to 9.
SQLRETURN SQL_API SQLError(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR* state, SQLINTEGER* native,
                           SQLCHAR* message, SQLSMALLINT room, SQLSMALLINT* length)
{
    Count("SQLError");
    CopyText("HY000", state, 6, nullptr);
    if (Get("error_rc") != 0)
        return SQLRETURN(Get("error_rc"));
    *native = 42;
    const long n = Get("error_length");
    const std::string text = n > 0 ? std::string(size_t(n), 'm') : std::string("fake error");
    CopyText(text.c_str(), message, room, length);
    return text.size() >= size_t(room) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}
// The connect string is kept and echoed as the completed string before connect_rc is checked, so
// fake_text shows it even after a failed connect. Only success marks the handle connected.
SQLRETURN SQL_API SQLDriverConnect(SQLHDBC dbc, SQLHWND, SQLCHAR* in, SQLSMALLINT inLength,
                                   SQLCHAR* out, SQLSMALLINT room, SQLSMALLINT* outLength,
                                   SQLUSMALLINT completion)
{
    if (!Valid(dbc, 2))
        return SQL_INVALID_HANDLE;
    Count("SQLDriverConnect");
    if (completion == SQL_DRIVER_NOPROMPT)
        Count("SQLDriverConnect_noprompt");
    LastConnect().assign(reinterpret_cast<const char*>(in), size_t(inLength));
    CopyText(LastConnect().c_str(), out, room, outLength);
    if (Get("connect_rc") != 0)
        return SQLRETURN(Get("connect_rc"));
    H(dbc)->connected = true;
    return SQL_SUCCESS;
}
// SQLDriverConnect is the only way to connect; SQLConnect and SQLBrowseConnect return SQL_ERROR
// every time.
SQLRETURN SQL_API SQLConnect(SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                             SQLSMALLINT)
{
    return SQL_ERROR;
}
SQLRETURN SQL_API SQLBrowseConnect(SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                   SQLSMALLINT*)
{
    return SQL_ERROR;
}
SQLRETURN SQL_API SQLDisconnect(SQLHDBC dbc)
{
    if (!Valid(dbc, 2))
        return SQL_INVALID_HANDLE;
    Count("SQLDisconnect");
    H(dbc)->connected = false;
    return SQL_SUCCESS;
}
// Writes one SQL_TRUE for whatever function is asked about.
SQLRETURN SQL_API SQLGetFunctions(SQLHDBC dbc, SQLUSMALLINT, SQLUSMALLINT* exists)
{
    if (!Valid(dbc, 2))
        return SQL_INVALID_HANDLE;
    *exists = SQL_TRUE;
    return SQL_SUCCESS;
}
// Listed numeric items write a 16- or 32-bit value, text items are copied with CopyText, and any
// other item answers an empty text.
SQLRETURN SQL_API SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT item, SQLPOINTER value, SQLSMALLINT room,
                             SQLSMALLINT* length)
{
    if (!Valid(dbc, 2))
        return SQL_INVALID_HANDLE;
    // positioned switches concurrency, sensitivity and SetPos operations together, so the data
    // source looks either able or unable to change rows in place.
    const bool positioned = Get("positioned") != 0;
    auto text = [&](const char* t) {
        CopyText(t, static_cast<SQLCHAR*>(value), room, length);
        return SQL_SUCCESS;
    };
    auto u16 = [&](long v) {
        *static_cast<SQLUSMALLINT*>(value) = SQLUSMALLINT(v);
        return SQL_SUCCESS;
    };
    auto u32 = [&](long v) {
        *static_cast<SQLUINTEGER*>(value) = SQLUINTEGER(v);
        return SQL_SUCCESS;
    };
    switch (item) {
    case SQL_ACTIVE_STATEMENTS: return u16(Get("active"));
    case SQL_FETCH_DIRECTION: return u32(Get("fetch_direction", 0x7f));
    case SQL_SCROLL_CONCURRENCY: return u32(positioned ? SQL_SCCO_LOCK : SQL_SCCO_READ_ONLY);
    case SQL_STATIC_SENSITIVITY: return u32(positioned ? 7 : 0);
    case SQL_POS_OPERATIONS: return u32(positioned ? 0x1f : 0);
    case SQL_IDENTIFIER_QUOTE_CHAR: {
        // The quote knob is a character code; unset, the quote is '"'.
        const char q[2] = {char(Get("quote", '"')), 0};
        return text(q);
    }
    case SQL_DATA_SOURCE_READ_ONLY: return text("N");
    case SQL_USER_NAME: return text("fakeuser");
    case SQL_FILE_USAGE: return u16(0);
    case SQL_TXN_CAPABLE: return u16(SQL_TC_ALL);
    case SQL_GETDATA_EXTENSIONS: return u32(0xf);
    case SQL_OWNER_USAGE:
    case SQL_QUALIFIER_USAGE:
    case SQL_STATIC_CURSOR_ATTRIBUTES1:
    case SQL_BOOKMARK_PERSISTENCE:
    case SQL_TXN_ISOLATION_OPTION:
    case SQL_ALTER_TABLE: return u32(0);
    case SQL_NON_NULLABLE_COLUMNS:
    case SQL_MAX_COLUMNS_IN_INDEX:
    case SQL_MAX_COLUMN_NAME_LEN:
    case SQL_MAX_COLUMNS_IN_TABLE:
    case SQL_MAX_TABLE_NAME_LEN: return u16(0);
    default: return text("");
    }
}
// Options are counted and accepted but not stored; SQLGetConnectOption fails for every valid
// connection.
SQLRETURN SQL_API SQLSetConnectOption(SQLHDBC dbc, SQLUSMALLINT, SQLULEN)
{
    if (!Valid(dbc, 2))
        return SQL_INVALID_HANDLE;
    Count("SQLSetConnectOption");
    return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLGetConnectOption(SQLHDBC dbc, SQLUSMALLINT, SQLPOINTER)
{
    return Valid(dbc, 2) ? SQL_ERROR : SQL_INVALID_HANDLE;
}
SQLRETURN SQL_API SQLTransact(SQLHENV, SQLHDBC, SQLUSMALLINT)
{
    return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLSetStmtOption(SQLHSTMT stmt, SQLUSMALLINT, SQLULEN)
{
    return Valid(stmt, 3) ? SQL_SUCCESS : SQL_INVALID_HANDLE;
}
SQLRETURN SQL_API SQLGetStmtOption(SQLHSTMT, SQLUSMALLINT, SQLPOINTER)
{
    return SQL_ERROR;
}
SQLRETURN SQL_API SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER)
{
    if (!Valid(stmt, 3))
        return SQL_INVALID_HANDLE;
    // SQLPrepare decides whether the statement returns rows; SQLExecute then only resets the row
    // count.
    H(stmt)->isSelect = std::strncmp(reinterpret_cast<const char*>(text), "SELECT", 6) == 0;
    return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLExecute(SQLHSTMT stmt)
{
    if (!Valid(stmt, 3))
        return SQL_INVALID_HANDLE;
    H(stmt)->row = 0;
    return Get("need_data") ? SQL_NEED_DATA : SQL_SUCCESS;
}
SQLRETURN SQL_API SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER)
{
    if (!Valid(stmt, 3))
        return SQL_INVALID_HANDLE;
    Handle* s = H(stmt);
    // The still knob is used once per fake_reset. The first statement to run sets still_done and
    // answers SQL_STILL_EXECUTING still times; statements on other handles run at once. Example:
    // still 2 gives still executing twice, then the result.
    if (s->stillLeft == 0 && Get("still") > 0 && Get("still_done") == 0) {
        s->stillLeft = Get("still");
        fake_set("still_done", 1);
    }
    if (s->stillLeft > 0) {
        --s->stillLeft;
        return SQL_STILL_EXECUTING;
    }
    return Execute(s, reinterpret_cast<const char*>(text));
}
SQLRETURN SQL_API SQLParamData(SQLHSTMT stmt, SQLPOINTER* token)
{
    if (!Valid(stmt, 3))
        return SQL_INVALID_HANDLE;
    // The token points at a static; with need_data set every call asks for more data.
    static int dummy;
    *token = &dummy;
    return Get("need_data") ? SQL_NEED_DATA : SQL_SUCCESS;
}
SQLRETURN SQL_API SQLPutData(SQLHSTMT stmt, SQLPOINTER, SQLLEN)
{
    return Valid(stmt, 3) ? SQL_SUCCESS : SQL_INVALID_HANDLE;
}
SQLRETURN SQL_API SQLCancel(SQLHSTMT stmt)
{
    // Counted before the handle is checked, so calls with an invalid handle count too.
    Count("SQLCancel");
    return Valid(stmt, 3) ? SQL_SUCCESS : SQL_INVALID_HANDLE;
}
SQLRETURN SQL_API SQLNumParams(SQLHSTMT stmt, SQLSMALLINT* count)
{
    *count = 0;
    return Valid(stmt, 3) ? SQL_SUCCESS : SQL_INVALID_HANDLE;
}
// Fails on every call, so parameter types cannot come from this driver manager.
SQLRETURN SQL_API SQLDescribeParam(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*,
                                   SQLSMALLINT*)
{
    return SQL_ERROR;
}
#ifndef FAKE_OMIT_BINDPARAMETER
SQLRETURN SQL_API SQLBindParameter(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT,
                                   SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    return SQL_SUCCESS;
}
#endif
// A SELECT has one result column; anything else has none.
SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count)
{
    if (!Valid(stmt, 3))
        return SQL_INVALID_HANDLE;
    *count = H(stmt)->isSelect ? 1 : 0;
    return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT stmt, SQLUSMALLINT, SQLCHAR* name, SQLSMALLINT room,
                                 SQLSMALLINT* length, SQLSMALLINT* type, SQLULEN* precision,
                                 SQLSMALLINT* scale, SQLSMALLINT* nullable)
{
    if (!Valid(stmt, 3))
        return SQL_INVALID_HANDLE;
    // Every result column is described as "n", a nullable INTEGER of precision 10 and scale 0.
    CopyText("n", name, room, length);
    *type = SQL_INTEGER;
    *precision = 10;
    *scale = 0;
    *nullable = SQL_NULLABLE;
    return SQL_SUCCESS;
}
// Only SQL_COLUMN_UPDATABLE gets a value, SQL_ATTR_WRITE, so every column reads as writable; other
// attributes answer 0.
SQLRETURN SQL_API SQLColAttributes(SQLHSTMT stmt, SQLUSMALLINT, SQLUSMALLINT which, SQLPOINTER,
                                   SQLSMALLINT, SQLSMALLINT*, SQLLEN* value)
{
    if (!Valid(stmt, 3))
        return SQL_INVALID_HANDLE;
    *value = which == SQL_COLUMN_UPDATABLE ? SQL_ATTR_WRITE : 0;
    return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER buffer, SQLLEN,
                             SQLLEN* length)
{
    if (!Valid(stmt, 3))
        return SQL_INVALID_HANDLE;
    H(stmt)->boundBuffer = buffer;
    H(stmt)->boundLength = length;
    return SQL_SUCCESS;
}
// Writes the next row number into the bound buffer as a 32-bit integer. Example: rows 2 gives 1,
// then 2, then SQL_NO_DATA_FOUND; a statement that is not a SELECT has no rows.
static SQLRETURN NextRow(Handle* s)
{
    if (!s->isSelect || s->row >= Get("rows", 3))
        return SQL_NO_DATA_FOUND;
    ++s->row;
    if (s->boundBuffer) {
        const SQLINTEGER n = SQLINTEGER(s->row);
        std::memcpy(s->boundBuffer, &n, sizeof(n));
        *s->boundLength = sizeof(n);
    }
    return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLFetch(SQLHSTMT stmt)
{
    if (!Valid(stmt, 3))
        return SQL_INVALID_HANDLE;
    return NextRow(H(stmt));
}
SQLRETURN SQL_API SQLExtendedFetch(SQLHSTMT stmt, SQLUSMALLINT type, SQLLEN, SQLULEN* fetched,
                                   SQLUSMALLINT* status)
{
    if (!Valid(stmt, 3))
        return SQL_INVALID_HANDLE;
    Handle* s = H(stmt);
    // Only SQL_FETCH_FIRST restarts; every other direction fetches the next row. The status array
    // is kept for SQLSetPos.
    if (type == SQL_FETCH_FIRST)
        s->row = 0;
    s->rowStatus = status;
    const SQLRETURN rc = NextRow(s);
    *fetched = rc == SQL_SUCCESS ? 1 : 0;
    if (rc == SQL_SUCCESS)
        status[0] = SQL_ROW_SUCCESS;
    return rc;
}
SQLRETURN SQL_API SQLSetPos(SQLHSTMT stmt, SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    if (!Valid(stmt, 3))
        return SQL_INVALID_HANDLE;
    Count("SQLSetPos");
    // Writes the setpos_status knob into the last fetch's status array and answers setpos_rc; both
    // default to success.
    if (H(stmt)->rowStatus)
        H(stmt)->rowStatus[0] = SQLUSMALLINT(Get("setpos_status", SQL_ROW_SUCCESS));
    return SQLRETURN(Get("setpos_rc", SQL_SUCCESS));
}
// A SELECT answers -1, an unknown count; anything else reports one row touched.
SQLRETURN SQL_API SQLRowCount(SQLHSTMT stmt, SQLLEN* count)
{
    if (!Valid(stmt, 3))
        return SQL_INVALID_HANDLE;
    *count = H(stmt)->isSelect ? -1 : 1;
    return SQL_SUCCESS;
}
// Every value read this way is NULL.
SQLRETURN SQL_API SQLGetData(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN,
                             SQLLEN* length)
{
    *length = SQL_NULL_DATA;
    return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLGetCursorName(SQLHSTMT, SQLCHAR* name, SQLSMALLINT room, SQLSMALLINT* length)
{
    CopyText("SQL_CUR1", name, room, length);
    return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLSetCursorName(SQLHSTMT, SQLCHAR*, SQLSMALLINT)
{
    return SQL_SUCCESS;
}

// Catalog functions deliver no rows.
static SQLRETURN EmptyCatalog(SQLHSTMT stmt)
{
    if (!Valid(stmt, 3))
        return SQL_INVALID_HANDLE;
    // Clearing isSelect gives the catalog result no columns and no rows, so the first fetch
    // answers no data.
    H(stmt)->isSelect = false;
    return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLTables(SQLHSTMT s, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                            SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return EmptyCatalog(s);
}
SQLRETURN SQL_API SQLColumns(SQLHSTMT s, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                             SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return EmptyCatalog(s);
}
SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT s, SQLSMALLINT)
{
    return EmptyCatalog(s);
}
SQLRETURN SQL_API SQLSpecialColumns(SQLHSTMT s, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                    SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT)
{
    return EmptyCatalog(s);
}
SQLRETURN SQL_API SQLStatistics(SQLHSTMT s, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT)
{
    return EmptyCatalog(s);
}
SQLRETURN SQL_API SQLColumnPrivileges(SQLHSTMT s, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                      SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return EmptyCatalog(s);
}
SQLRETURN SQL_API SQLForeignKeys(SQLHSTMT s, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                 SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                 SQLCHAR*, SQLSMALLINT)
{
    return EmptyCatalog(s);
}
SQLRETURN SQL_API SQLPrimaryKeys(SQLHSTMT s, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                 SQLSMALLINT)
{
    return EmptyCatalog(s);
}
SQLRETURN SQL_API SQLProcedureColumns(SQLHSTMT s, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                      SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return EmptyCatalog(s);
}
SQLRETURN SQL_API SQLProcedures(SQLHSTMT s, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                SQLSMALLINT)
{
    return EmptyCatalog(s);
}
SQLRETURN SQL_API SQLTablePrivileges(SQLHSTMT s, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                     SQLCHAR*, SQLSMALLINT)
{
    return EmptyCatalog(s);
}
SQLRETURN SQL_API SQLDataSources(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* name,
                                 SQLSMALLINT nameRoom, SQLSMALLINT* nameLength,
                                 SQLCHAR* description, SQLSMALLINT descriptionRoom,
                                 SQLSMALLINT* descriptionLength)
{
    if (!Valid(env, 1))
        return SQL_INVALID_HANDLE;
    // The position is shared by all environments. SQL_FETCH_FIRST restarts it, and after the two
    // sources every call answers no data until a restart. The second source has an empty
    // description.
    static int next = 0;
    if (direction == SQL_FETCH_FIRST)
        next = 0;
    static const char* const SOURCES[][2] = {{"first", "described"}, {"second", ""}};
    if (next >= 2)
        return SQL_NO_DATA_FOUND;
    CopyText(SOURCES[next][0], name, nameRoom, nameLength);
    CopyText(SOURCES[next][1], description, descriptionRoom, descriptionLength);
    ++next;
    return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLMoreResults(SQLHSTMT)
{
    // There is never a further result.
    return SQL_NO_DATA_FOUND;
}
SQLRETURN SQL_API SQLNativeSql(SQLHDBC, SQLCHAR*, SQLINTEGER, SQLCHAR*, SQLINTEGER, SQLINTEGER*)
{
    return SQL_ERROR;
}
SQLRETURN SQL_API SQLParamOptions(SQLHSTMT, SQLULEN, SQLULEN*)
{
    return SQL_SUCCESS;
}

} // extern "C"
#pragma GCC visibility pop
