// ZdbODBCCursor: statement life: allocation, options, prepare, execution
// with data at execution, description, fetching, row count, cancel, close.
//
// Invariants:
//  1. m_statement is null or an allocated statement handle on the shared
//     connection (m_sharedStatement, counted in the connection) or on
//     m_ownConnection; it is dropped only by CloseImpl after a failed reset
//     (and allocated again before the next prepare or open) or by the
//     destructor.
//  2. m_buffers and m_lengths have one entry per result column, or none:
//     they exist from Bind to UnBind, and every bound buffer lies in m_arena.
//  3. Every parameter is bound for data at execution (its length word says
//     so) with the address of its column description as the token
//     SQLParamData hands back.
#include "dbengine/drivers/odbc/ZdbODBCCursor.h"

#include "dbengine/base/ZdbCapabilities.h"
#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/ZdbEnvironment.h"
#include "dbengine/drivers/odbc/ZdbODBCApi.h"
#include "dbengine/drivers/odbc/ZdbODBCConnection.h"
#include "dbengine/drivers/odbc/ZdbODBCDriverManager.h"
#include "platform/tools/Assert.h"

#include <algorithm>
#include <type_traits>

namespace qk {

// Parameter length words are passed straight to SQLBindParameter as its length pointer, so they
// must have the driver manager's width.
static_assert(std::is_same_v<ZdbODBCCursor::Length, SQLLEN>,
              "length words are the driver manager's SQLLEN");

// Lets the cursor's constant be compared with the driver manager's return codes without
// conversion.
static_assert(ZdbODBCCursor::STILL_EXECUTING == SQL_STILL_EXECUTING);

void ZdbODBCCursor::StillExecuting()
{
    m_connection.Environment().aProgressLink.Call(this);
}

ZdbODBCCursor::ZdbODBCCursor(ZdbODBCConnection& connection, ZdbCursorObject object,
                             ZdbCursorType type, uint16_t options)
    : ZdbCursor(connection, object, type, options)
{
    m_status.aSource = "Zdb ODBC Driver";
    // Allocation may fail here. The cursor is still built, with an error status and no statement,
    // and PrepareImpl or OpenImpl try the allocation again.
    AllocateStatement();
}

ZdbODBCCursor::~ZdbODBCCursor()
{
    // Without a loaded driver manager, no handle is freed. The statement is dropped before its own
    // connection is disconnected and freed, and the shared count never goes below zero.
    if (!IsODBCLoaded())
        return;
    if (m_statement)
        ODBC().pSQLFreeStmt(m_statement, SQL_DROP);
    if (m_sharedStatement && ODBCConnection().nSharedStatements > 0)
        --ODBCConnection().nSharedStatements;
    if (m_ownConnection) {
        if (m_ownConnected)
            ODBC().pSQLDisconnect(m_ownConnection);
        ODBC().pSQLFreeConnect(m_ownConnection);
    }
}

ZdbODBCConnection& ZdbODBCCursor::ODBCConnection() const
{
    return static_cast<ZdbODBCConnection&>(m_connection);
}

bool ZdbODBCCursor::SetStatus(int16_t returnCode, void* statement, const String& context)
{
    // Diagnostics are read from the cursor's own connection when it has one, otherwise from the
    // shared one. Connection-level calls pass a null statement.
    ZdbODBCConnection& c = ODBCConnection();
    ZdbODBC_SetStatus(m_status, returnCode, c.GetEnvironmentHandle(),
                      m_ownConnection ? m_ownConnection : c.GetConnectionHandle(), statement,
                      context);
    return StatusOk();
}

bool ZdbODBCCursor::AllocateStatement()
{
    ZdbODBCConnection& c = ODBCConnection();
    if (!IsODBCLoaded() || !c.GetConnectionHandle()) {
        m_status.Set(ZDB_ERROR);
        return false;
    }
    m_bookmarks = c.IsCapable(ZDB_CAP_BOOKMARKS);
    m_catalog = false;

    // The shared connection serves while the data source allows another
    // statement on it.
    if (!m_ownConnection) {
        // A limit of 0 means the data source names no limit. Example: with a limit of 1 and one
        // shared statement already counted, this cursor skips the shared handle and opens its own
        // connection.
        const uint16_t limit = c.GetActiveStatementLimit();
        if (limit == 0 || c.nSharedStatements < limit) {
            SQLHSTMT hstmt = SQL_NULL_HSTMT;
            const SQLRETURN rc = ODBC().pSQLAllocStmt(c.GetConnectionHandle(), &hstmt);
            if (SetStatus(rc, nullptr, String())) {
                m_statement = hstmt;
                m_sharedStatement = true;
                ++c.nSharedStatements;
            }
            // A failed shared allocation is not reported, because the cursor falls back to its own
            // connection below.
            m_status.eCode = ZDB_SUCCESS;
        }
    }
    if (!m_statement) {
        if (!m_ownConnection) {
            SQLHDBC own = SQL_NULL_HDBC;
            const SQLRETURN rc = ODBC().pSQLAllocConnect(c.GetEnvironmentHandle(), &own);
            // The handle is kept only on success, so the destructor frees only a real handle. On
            // failure the cursor stays without a connection or a statement.
            if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
                m_ownConnection = own;
            if (!SetStatus(rc, nullptr, String()))
                return false;
        }
        // m_ownConnected keeps a connection made by an earlier, partly failed allocation from
        // being opened again. The connection uses the shared connection's connect string, with
        // dialogs forbidden.
        if (!m_ownConnected) {
            const int16_t rc =
                ZdbODBCConnection::OpenConnection(m_ownConnection, c.ConnectStr(), true);
            m_ownConnected = rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
            if (!SetStatus(rc, nullptr, String()))
                return false;
        }
        SQLHSTMT hstmt = SQL_NULL_HSTMT;
        const SQLRETURN rc = ODBC().pSQLAllocStmt(m_ownConnection, &hstmt);
        if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
            m_statement = hstmt;
        if (!SetStatus(rc, nullptr, String()))
            return false;
    }

    // With positioned changes, the order of preference is row versions, then compared values, then
    // locks. Otherwise the cursor stays read-only.
    SQLULEN concurrency = SQL_CONCUR_READ_ONLY;
    if (c.IsCapable(ZDB_CAP_POSITIONED_CHANGE)) {
        const uint32_t scroll = c.GetScrollConcurrency();
        if (scroll & SQL_SCCO_OPT_ROWVER)
            concurrency = SQL_CONCUR_ROWVER;
        else if (scroll & SQL_SCCO_OPT_VALUES)
            concurrency = SQL_CONCUR_VALUES;
        else if (scroll & SQL_SCCO_LOCK)
            concurrency = SQL_CONCUR_LOCK;
    }
    bool scrollable = false;
    SQLULEN cursorType = SQL_CURSOR_STATIC;
    // Scrolling needs first-row moves, positioned changes and no ZDB_CURSOR_NOEMULATION. A cursor
    // type of 2 becomes dynamic, 1 becomes keyset-driven and anything else static. Without
    // scrolling, bookmarks are turned off.
    if (!(nOptions & ZDB_CURSOR_NOEMULATION) && c.IsCapable(ZDB_CAP_MOVE_FIRST) &&
        c.IsCapable(ZDB_CAP_POSITIONED_CHANGE)) {
        scrollable = true;
        if (eType == 2)
            cursorType = SQL_CURSOR_DYNAMIC;
        else if (eType == 1)
            cursorType = SQL_CURSOR_KEYSET_DRIVEN;
    } else {
        m_bookmarks = false;
    }
    // A driver that refuses bookmarks leaves m_bookmarks false.
    if (m_bookmarks)
        m_bookmarks = SetStatus(ODBC().pSQLSetStmtOption(m_statement, SQL_USE_BOOKMARKS, SQL_UB_ON),
                                m_statement, String());
    // A refused cursor type or concurrency stays in the status, yet the allocation still answers
    // true.
    if (scrollable) {
        SetStatus(ODBC().pSQLSetStmtOption(m_statement, SQL_CURSOR_TYPE, cursorType), m_statement,
                  String());
        if (concurrency != SQL_CONCUR_READ_ONLY)
            SetStatus(ODBC().pSQLSetStmtOption(m_statement, SQL_CONCURRENCY, concurrency),
                      m_statement, String());
    }
    return true;
}

void ZdbODBCCursor::ReadCursorName()
{
    SQLCHAR name[100] = {};
    SQLSMALLINT length = 0;
    // Anything but SQL_SUCCESS, including a cut name, leaves the cursor without a name. The last
    // byte is forced to 0 so the copy always ends.
    if (ODBC().pSQLGetCursorName(m_statement, name, sizeof(name), &length) == SQL_SUCCESS) {
        name[sizeof(name) - 1] = 0;
        m_cursorName = String(reinterpret_cast<const char*>(name));
    } else {
        m_cursorName.clear();
    }
}

bool ZdbODBCCursor::PrepareImpl()
{
    if (!m_statement && !AllocateStatement())
        return false;
    // Translate may mark an error, and the prepare is then not attempted.
    Translate();
    if (m_status.eCode == ZDB_ERROR)
        return false;
    m_status.eCode = ZDB_STILL_EXECUTING;
    const SQLRETURN rc = Retry([&] {
        return ODBC().pSQLPrepare(m_statement,
                                  reinterpret_cast<SQLCHAR*>(const_cast<char*>(aStatement.data())),
                                  SQLINTEGER(aStatement.size()));
    });
    if (!SetStatus(rc, m_statement, aStatement))
        return false;
    ReadCursorName();
    // Slot 0 of the parameter list is unused, so fewer than two entries means no parameters are
    // known yet. Parameters already listed are kept and not described again.
    if (xParameterColumns->Count() < 2)
        DescribeParameter();
    return BindParameter();
}

bool ZdbODBCCursor::DescribeParameter()
{
    ZdbODBCConnection& c = ODBCConnection();
    // Without SQLNumParams, no parameter is described and preparing still succeeds.
    if (!c.IsODBCFunctionAvailable(SQL_API_SQLNUMPARAMS))
        return true;
    SQLSMALLINT count = 0;
    if (!SetStatus(Retry([&] { return ODBC().pSQLNumParams(m_statement, &count); }), m_statement,
                   String()) ||
        count <= 0)
        return StatusOk();
    const bool describe = c.IsODBCFunctionAvailable(SQL_API_SQLDESCRIBEPARAM);
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        // Names come from aParameterNames in order, separated by ";". Example: names "a;b" with
        // three markers give a, b and ?.
        String name = aParameterNames.GetToken(size_t(i - 1), ';');
        if (name.empty())
            name = "?";
        // Without a description every parameter is a nullable VARCHAR(255);
        // so is one whose type the engine has no values for.
        ZdbDatabaseType type = ZDB_TYPE_VARCHAR;
        long length = 255;
        uint8_t scale = 0;
        uint8_t flags = ZDB_COLUMN_NULLABLE;
        if (describe) {
            SQLSMALLINT sqlType = 0, decimals = 0, nullable = 0;
            SQLULEN precision = 0;
            m_status.eCode = ZDB_STILL_EXECUTING;
            const SQLRETURN rc = Retry([&] {
                return ODBC().pSQLDescribeParam(m_statement, SQLUSMALLINT(i), &sqlType, &precision,
                                                &decimals, &nullable);
            });
            // A failed description stops here, and the parameters described before it stay in the
            // list.
            if (!SetStatus(rc, m_statement, String()))
                return false;
            const ZdbDatabaseType mapped = ZdbODBCConnection::MapType(sqlType);
            // A type that MapType cannot name keeps the VARCHAR(255) default.
            if (mapped != ZDB_TYPE_OTHER) {
                type = mapped;
                length = long(precision);
                scale = uint8_t(decimals);
                flags = nullable == SQL_NULLABLE ? ZDB_COLUMN_NULLABLE : 0;
            }
        }
        auto column = std::make_unique<ZdbColumn>(name, type, length, scale, flags);
        column->SetPosition(uint16_t(i));
        xParameterColumns->Insert(std::move(column));
    }
    return StatusOk();
}

bool ZdbODBCCursor::BindParameter()
{
    m_status.eCode = ZDB_SUCCESS;
    const ZdbColumns& columns = *xParameterColumns;
    // The length words are read at every execution: sized once here, so
    // that no binding moves them.
    m_parameterLengths.assign(columns.Count(), SQL_LEN_DATA_AT_EXEC(0));
    // Binding stops at the first parameter that fails, and that failure's status is the answer.
    for (uint16_t k = 1; k < columns.Count(); ++k)
        if (!BindColumn(m_statement, *columns[k], k))
            break;
    // The parameter row is made once, by the first prepare that finds parameters, and is reused
    // afterwards.
    if (!xParameterRow && columns.Count() > 1)
        xParameterRow = std::make_shared<ZdbRow>(xParameterColumns, true);
    return StatusOk();
}

// Binds parameter `number` for data at execution. The value pointer is the column description
// itself, which is the token SQLParamData later returns. The buffer length is 0 because the value
// is sent through PutData.
bool ZdbODBCCursor::BindColumn(void* statement, const ZdbColumn& column, uint16_t number)
{
    struct Types {
        SQLSMALLINT sql;
        SQLSMALLINT c;
    };
    // Indexed by engine column type. Some C types differ from the SQL type: tiny integers go as C
    // short, big integers, decimals and currency go as text, and bits go as C tiny integer.
    static const Types TYPES[22] = {
        {0, 0},                            // 0 bookmark: not a parameter
        {SQL_INTEGER, SQL_C_LONG},         // 1
        {SQL_CHAR, SQL_C_CHAR},            // 2
        {SQL_VARCHAR, SQL_C_CHAR},         // 3
        {SQL_LONGVARCHAR, SQL_C_CHAR},     // 4
        {SQL_DECIMAL, SQL_C_CHAR},         // 5
        {SQL_NUMERIC, SQL_C_CHAR},         // 6
        {SQL_TINYINT, SQL_C_SHORT},        // 7
        {SQL_SMALLINT, SQL_C_SHORT},       // 8
        {SQL_INTEGER, SQL_C_LONG},         // 9
        {SQL_BIGINT, SQL_C_CHAR},          // 10
        {SQL_REAL, SQL_C_FLOAT},           // 11
        {SQL_FLOAT, SQL_C_DOUBLE},         // 12
        {SQL_DOUBLE, SQL_C_DOUBLE},        // 13
        {SQL_BINARY, SQL_C_BINARY},        // 14
        {SQL_VARBINARY, SQL_C_BINARY},     // 15
        {SQL_LONGVARBINARY, SQL_C_BINARY}, // 16
        {SQL_DATE, SQL_C_DATE},            // 17
        {SQL_TIME, SQL_C_TIME},            // 18
        {SQL_TIMESTAMP, SQL_C_TIMESTAMP},  // 19
        {SQL_NUMERIC, SQL_C_CHAR},         // 20 currency
        {SQL_BIT, SQL_C_TINYINT},          // 21
    };
    const ZdbDatabaseType type = column.GetType();
    // Type 0 and types past 21, ZDB_TYPE_OTHER among them, cannot be sent as parameters.
    if (type < 1 || type > 21) {
        m_status.SetDriverNotCapableError();
        return false;
    }
    // A number past the words sized by BindParameter gets a word here, so the bound pointer always
    // addresses an entry.
    if (m_parameterLengths.size() <= number)
        m_parameterLengths.resize(size_t(number) + 1, SQL_LEN_DATA_AT_EXEC(0));
    m_parameterLengths[number] = SQL_LEN_DATA_AT_EXEC(0);
    const SQLRETURN rc = Retry([&] {
        return ODBC().pSQLBindParameter(
            statement, number, SQL_PARAM_INPUT, TYPES[type].c, TYPES[type].sql,
            SQLULEN(column.GetLength()), SQLSMALLINT(column.GetScale()),
            const_cast<ZdbColumn*>(&column), 0, &m_parameterLengths[number]);
    });
    return SetStatus(rc, statement, String());
}

bool ZdbODBCCursor::OpenImpl()
{
    if (!m_statement && !AllocateStatement())
        return false;
    // Lengths are announced before execution on both paths, since they are read when the statement
    // runs.
    AnnounceParameterLengths();
    m_status.eCode = ZDB_STILL_EXECUTING;
    SQLRETURN rc;
    // Unprepared statements are translated and run directly. Prepared ones first close any
    // previous result, because ODBC refuses to execute while a cursor is open.
    if (!bPrepared) {
        Translate();
        if (m_status.eCode == ZDB_ERROR)
            return false;
        m_status.eCode = ZDB_STILL_EXECUTING;
        rc = Retry([&] {
            return ODBC().pSQLExecDirect(
                m_statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(aStatement.data())),
                SQLINTEGER(aStatement.size()));
        });
    } else {
        if (bOpen)
            ODBC().pSQLFreeStmt(m_statement, SQL_CLOSE);
        rc = Retry([&] { return ODBC().pSQLExecute(m_statement); });
    }

    // SQL_NEED_DATA starts the data-at-execution exchange. Each SQLParamData names the parameter
    // it wants, that value is sent, and the loop ends with the execution's own return code.
    if (rc == SQL_NEED_DATA) {
        SQLPOINTER token = nullptr;
        rc = Retry([&] { return ODBC().pSQLParamData(m_statement, &token); });
        while (rc == SQL_NEED_DATA) {
            const ZdbColumns& columns = *xParameterColumns;
            // The token must be one of this cursor's parameter descriptions.
            const ZdbColumn* column = nullptr;
            for (uint16_t k = 1; k < columns.Count() && !column; ++k)
                if (columns[k] == token)
                    column = columns[k];
            // A token that matches no parameter description ends the exchange: the statement is
            // cancelled and reported with state S1093.
            if (!column) {
                Retry([&] { return ODBC().pSQLCancel(m_statement); });
                m_status.Set(
                    ZDB_ERROR, "S1093",
                    ZdbStatus::CreateErrorMessage(ZdbResId(ZDB_TEXT_NO_RESULT).ToString().c_str()),
                    0, String());
                return false;
            }
            // The value is read from the parameter row at the column's position. Without a row,
            // PutData gets a null pointer.
            const ZdbVariable* value =
                xParameterRow ? xParameterRow->Variable(column->GetPosition()) : nullptr;
            PutData(m_statement, *column, value);
            if (m_status.eCode == ZDB_ERROR) {
                // The failed send's status stays.
                ODBC().pSQLCancel(m_statement);
                return false;
            }
            rc = Retry([&] { return ODBC().pSQLParamData(m_statement, &token); });
        }
    }
    if (!SetStatus(rc, m_statement, String()))
        return false;
    // A prepared statement already read its cursor name in PrepareImpl.
    if (!bPrepared)
        ReadCursorName();
    // A prepared cursor run again keeps its description of the result; the
    // count of changed rows is this execution's.
    if (bOpen)
        ReadChangedRowCount();
    CheckInvariants();
    return true;
}

void ZdbODBCCursor::ReadChangedRowCount()
{
    // Only a statement without a result set has a changed-row count, which shows as a column list
    // holding just slot 0. Nothing is read after an error.
    if (!xResultColumns || xResultColumns->Count() > 1 || m_status.eCode == ZDB_ERROR)
        return;
    SQLLEN count = -1;
    const SQLRETURN rc = Retry([&] { return ODBC().pSQLRowCount(m_statement, &count); });
    // A failing SQLRowCount is not reported. A count of -1, meaning unknown, leaves the row count
    // as it was.
    m_status.eCode = ZDB_SUCCESS;
    if ((rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) && count >= 0)
        SetRowCount(long(count));
}

void ZdbODBCCursor::AnnounceParameterLengths()
{
    // Some drivers size a data-at-execution value by the length announced
    // with it: every value of variable length announces its own.
    const ZdbColumns& columns = *xParameterColumns;
    // Only parameters that have both a description and a length word are announced.
    for (uint16_t k = 1; k < columns.Count() && k < m_parameterLengths.size(); ++k) {
        const ZdbDatabaseType type = columns[k]->GetType();
        const ZdbVariable* value = xParameterRow ? xParameterRow->Variable(k) : nullptr;
        const bool variable = type == ZDB_TYPE_CHAR || type == ZDB_TYPE_VARCHAR ||
                              type == ZDB_TYPE_LONGVARCHAR || type == ZDB_TYPE_DECIMAL ||
                              type == ZDB_TYPE_NUMERIC || type == ZDB_TYPE_BIGINT ||
                              type == ZDB_TYPE_CURRENCY || type == ZDB_TYPE_BINARY ||
                              type == ZDB_TYPE_VARBINARY || type == ZDB_TYPE_LONGVARBINARY;
        Length size = 0;
        // Example: a VARCHAR value whose SendBytes gives 4 bytes is announced as
        // SQL_LEN_DATA_AT_EXEC(4), which is -104. Fixed-size types, nulls and empty values
        // announce 0, which is -100.
        if (variable && value && !value->IsNull() && !value->IsEmpty())
            size = Length(SendBytes(type, *value).size());
        m_parameterLengths[k] = SQL_LEN_DATA_AT_EXEC(size);
    }
}

bool ZdbODBCCursor::OnOpen()
{
    // Only the first open describes the result and reads the row count. Reopening a prepared
    // cursor keeps both as OpenImpl left them.
    if (!bOpen) {
        if (!xResultColumns)
            xResultColumns = std::make_shared<ZdbColumns>();
        DescribeResult();
        ReadChangedRowCount();
    }
    return ZdbCursor::OnOpen();
}

bool ZdbODBCCursor::DescribeResult()
{
    // Anything beyond slot 0 means the result was described before, so it is not described again.
    if (xResultColumns->Count() > 1)
        return true;
    if (!m_statement) {
        m_status.Set(ZDB_ERROR);
        return false;
    }
    SQLSMALLINT count = 0;
    // Fewer than one column means there is no result set, and the answer is the status of
    // SQLNumResultCols.
    if (!SetStatus(Retry([&] { return ODBC().pSQLNumResultCols(m_statement, &count); }),
                   m_statement, String()) ||
        count < 1)
        return StatusOk();
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, scale = 0, nullable = 0;
        SQLULEN precision = 0;
        m_status.eCode = ZDB_STILL_EXECUTING;
        const SQLRETURN rc = Retry([&] {
            return ODBC().pSQLDescribeCol(m_statement, SQLUSMALLINT(i), name, sizeof(name),
                                          &nameLength, &sqlType, &precision, &scale, &nullable);
        });
        if (!SetStatus(rc, m_statement, String()))
            return false;
        // Names longer than the buffer are cut and always end with 0.
        name[sizeof(name) - 1] = 0;
        ZdbDatabaseType type = ZdbODBCConnection::MapType(sqlType);
        uint8_t flags = nullable == SQL_NULLABLE ? ZDB_COLUMN_NULLABLE : 0;
        // Catalog cursors take the bare description and skip the three attribute queries.
        if (!m_catalog) {
            // An attribute the driver does not answer counts as "no": the
            // column is still described.
            auto attribute = [&](SQLUSMALLINT which) -> SQLLEN {
                SQLLEN value = 0;
                const SQLRETURN arc = Retry([&] {
                    return ODBC().pSQLColAttributes(m_statement, SQLUSMALLINT(i), which, nullptr, 0,
                                                    nullptr, &value);
                });
                if (!SetStatus(arc, m_statement, String()))
                    value = 0;
                m_status.eCode = ZDB_SUCCESS;
                return value;
            };
            // Every answer but read-only, including an unknown one, marks the column updatable. An
            // auto-increment column is then flagged as such and loses the updatable flag.
            if (attribute(SQL_COLUMN_UPDATABLE) != SQL_ATTR_READONLY)
                flags |= ZDB_COLUMN_UPDATABLE;
            if (attribute(SQL_COLUMN_MONEY) != 0)
                type = ZDB_TYPE_CURRENCY;
            if (attribute(SQL_COLUMN_AUTO_INCREMENT) != 0)
                flags = uint8_t((flags | ZDB_COLUMN_AUTOINCREMENT) & ~ZDB_COLUMN_UPDATABLE);
        }
        auto column = std::make_unique<ZdbColumn>(String(reinterpret_cast<const char*>(name)), type,
                                                  long(precision), uint8_t(scale), flags);
        column->SetPosition(uint16_t(i));
        xResultColumns->Insert(std::move(column));
    }
    m_status.eCode = ZDB_SUCCESS;
    return true;
}

bool ZdbODBCCursor::MoveImpl(ZdbCursorPosition pos, long n, ZdbCursorMode& mode)
{
    if (!m_statement) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.eCode = ZDB_STILL_EXECUTING;
    SQLRETURN rc;
    // The cursor is forward-only when the driver fetches only forward or emulation is refused, and
    // then only ZDB_POS_NEXT is accepted.
    const bool forwardOnly = ODBCConnection().GetFetchDirection() == SQL_FD_FETCH_NEXT ||
                             (nOptions & ZDB_CURSOR_NOEMULATION);
    if (forwardOnly) {
        if (pos != ZDB_POS_NEXT) {
            m_status.SetDriverNotCapableError();
            return false;
        }
        rc = Retry([&] { return ODBC().pSQLFetch(m_statement); });
    } else {
        // Indexed by engine position, in the order next, prior, first, last, relative, absolute,
        // bookmark. `n` is the offset for relative and absolute moves.
        static const SQLUSMALLINT FETCH_TYPES[] = {
            SQL_FETCH_NEXT,     SQL_FETCH_PRIOR,    SQL_FETCH_FIRST,   SQL_FETCH_LAST,
            SQL_FETCH_RELATIVE, SQL_FETCH_ABSOLUTE, SQL_FETCH_BOOKMARK};
        SQLULEN fetched = 0;
        // Preset so that a status word left unwritten cannot mark this row deleted.
        m_rowStatus[0] = SQL_ROW_SUCCESS;
        rc = Retry([&] {
            return ODBC().pSQLExtendedFetch(m_statement, FETCH_TYPES[pos], SQLLEN(n), &fetched,
                                            m_rowStatus);
        });
        // A row reported deleted gives no row instead of a failure.
        if ((rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) && m_rowStatus[0] == SQL_ROW_DELETED)
            mode = MODE_NO_ROW;
    }
    if (!SetStatus(rc, m_statement, String()))
        return false;
    // A warning of the fetch (a value cut to its buffer that could not be
    // read again) outlives the reads of the long columns.
    const ZdbStatus fetched = m_status;
    m_truncated = false;
    FixResultRow();
    if (m_status.eCode == ZDB_ERROR)
        return false;
    // Without a cut value the answer is plain success, which drops any other fetch warning. With a
    // cut value, the fetch's own 01004 warning is kept, or a new one is made.
    if (!m_truncated)
        m_status.eCode = ZDB_SUCCESS;
    else if (fetched.eCode == ZDB_SUCCESS_WITH_INFO && fetched.aSqlState == "01004")
        m_status = fetched;
    else
        m_status.Set(ZDB_SUCCESS_WITH_INFO, "01004",
                     ZdbStatus::CreateErrorMessage(ZdbResId(TEXT_VALUE_CUT).ToString().c_str()), 0,
                     String());
    return true;
}

bool ZdbODBCCursor::DetermineRowCountImpl(long&)
{
    // No row count is known in advance, so this always answers false.
    return false;
}

bool ZdbODBCCursor::Cancel()
{
    // Cancelling needs an open cursor.
    if (!bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    return SetStatus(ODBC().pSQLCancel(m_statement), m_statement, String());
}

bool ZdbODBCCursor::CloseImpl()
{
    if (m_statement && IsODBCLoaded()) {
        // Reset, unbind and close run in this order, each only after the previous one returned
        // SQL_SUCCESS. A warning counts as failure and leads to the drop.
        SQLRETURN rc = ODBC().pSQLFreeStmt(m_statement, SQL_RESET_PARAMS);
        if (rc == SQL_SUCCESS)
            rc = ODBC().pSQLFreeStmt(m_statement, SQL_UNBIND);
        if (rc == SQL_SUCCESS)
            rc = ODBC().pSQLFreeStmt(m_statement, SQL_CLOSE);
        if (rc != SQL_SUCCESS) {
            // A statement that cannot be reset is dropped; the next prepare
            // or open allocates a new one.
            SetStatus(ODBC().pSQLFreeStmt(m_statement, SQL_DROP), nullptr, String());
            // The drop's status is recorded, but closing still answers true.
            m_statement = nullptr;
            if (m_sharedStatement && ODBCConnection().nSharedStatements > 0)
                --ODBCConnection().nSharedStatements;
            m_sharedStatement = false;
        }
    }
    FreeBufferData();
    m_catalog = false;
    CheckInvariants();
    return true;
}

// Checks run only when QK_ENABLE_ASSERTS is defined, and the numbers in the messages refer to the
// invariants listed above. Each buffer is checked as taking at least 2 bytes. A data-at-execution
// word is SQL_LEN_DATA_AT_EXEC_OFFSET minus the announced length, so it never exceeds the offset.
void ZdbODBCCursor::CheckInvariants() const
{
#ifdef QK_ENABLE_ASSERTS
    QK_ASSERT(!m_sharedStatement || (m_statement && ODBCConnection().nSharedStatements > 0),
              "ZdbODBCCursor", "a shared statement is allocated and counted (1)");
    QK_ASSERT(!m_statement || m_sharedStatement || m_ownConnection, "ZdbODBCCursor",
              "a statement not on the shared connection is on the cursor's own (1)");
    QK_ASSERT(m_buffers.size() == m_lengths.size(), "ZdbODBCCursor",
              "one length word per buffer (2)");
    QK_ASSERT(m_buffers.empty() || !xResultColumns || m_buffers.size() == xResultColumns->Count(),
              "ZdbODBCCursor", "one buffer per result column, or none (2)");
    for (const Buffer& b : m_buffers)
        QK_ASSERT(b.offset + size_t(std::max<Length>(b.size, 2)) <= m_arena.size(), "ZdbODBCCursor",
                  "every buffer lies in the arena (2)");
    for (const Length length : m_parameterLengths)
        QK_ASSERT(length <= SQL_LEN_DATA_AT_EXEC_OFFSET, "ZdbODBCCursor",
                  "every parameter is bound for data at execution (3)");
#endif
}

} // namespace qk
