// ZdbODBCConnection: connect, abilities, capabilities, limits, transactions.
//
// The ability fields are those read by the last OpenImpl (initial values
// before the first).
//
// Invariants:
//  1. m_environment is the engine environment's shared handle (never freed
//     here); m_connection is allocated by the constructor and freed by the
//     destructor, and connected exactly while the open flag is set.
//  2. The identifier quote is never 0: data-definition text always quotes
//     names, with the driver's quote or else the standard double quote.
#include "dbengine/drivers/odbc/ZdbODBCConnection.h"

#include "dbengine/base/ZdbCapabilities.h"
#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/ZdbEnvironment.h"
#include "dbengine/core/ZdbEnvironmentRef.h"
#include "dbengine/drivers/odbc/ZdbODBCApi.h"
#include "dbengine/drivers/odbc/ZdbODBCCursor.h"
#include "dbengine/drivers/odbc/ZdbODBCDriverManager.h"
#include "dbengine/drivers/odbc/ZdbODBCTable.h"
#include "platform/tools/Assert.h"

#include <cstring>

namespace qk {

namespace {

// ODBC 2's versioning isolation level (no longer named by the ODBC 3
// headers).
constexpr SQLULEN TXN_VERSIONING = 0x10;

// The factory handed to RegisterDriver; the caller owns the connection it returns.
ZdbConnection* MakeConnection(const String& connect, const ZdbDatabaseImpl* database)
{
    return new ZdbODBCConnection(connect, database);
}

String EngineText(uint16_t id)
{
    return ZdbStatus::CreateErrorMessage(ZdbResId(id).ToString().c_str());
}

} // namespace

// The source name is set first so that every status this connection reports, including early
// failures, names this driver. Each step runs only if the one before it succeeded: the base's
// option check, then the shared environment, then this connection's own handle.
ZdbODBCConnection::ZdbODBCConnection(const String& connect, const ZdbDatabaseImpl* database)
    : ZdbConnection(connect, database)
{
    m_status.aSource = "Zdb ODBC Driver";
    if (m_status.eCode == ZDB_ERROR)
        return; // the base refused the options
    m_environment = EnvironmentHandle();
    if (!m_environment) {
        m_status.Set(ZDB_ERROR, "01000", EngineText(ZDB_TEXT_NO_DRIVER_MANAGER), 0, String());
        return;
    }
    SQLHDBC hdbc = SQL_NULL_HDBC;
    const SQLRETURN rc = ODBC().pSQLAllocConnect(m_environment, &hdbc);
    ZdbODBC_SetStatus(m_status, rc, m_environment, hdbc, nullptr, String());
    // Only a successful allocation is kept; otherwise m_connection stays null, and both the
    // destructor and OpenImpl skip the driver calls.
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        m_connection = hdbc;
    // The UID option is only a first guess at the owner; OpenImpl replaces it with the driver's
    // reported user name when there is one.
    if (StatusOk() && aOwner.empty() && !m_parser.OptionString("UID").empty())
        aOwner = m_parser.OptionString("UID");
}

ZdbODBCConnection::~ZdbODBCConnection()
{
    // The handle is freed only while the driver manager is still loaded, because the entry points
    // cannot be called once it has been unloaded.
    if (m_connection && IsODBCLoaded())
        ODBC().pSQLFreeConnect(m_connection);
}

void ZdbODBCConnection::Register(ZdbEnvironment& environment)
{
    environment.RegisterDriver("ODBC", &MakeConnection, &ZdbODBCConnection::ServerNames);
}

// The driver manager is loaded and one environment handle is allocated on first use, then shared
// by every ODBC connection of the engine environment. Null is returned when the library cannot be
// loaded or the allocation returns anything but SQL_SUCCESS, including SQL_SUCCESS_WITH_INFO.
void* ZdbODBCConnection::EnvironmentHandle()
{
    ZdbEnvironmentRef env;
    // A handle kept from a driver manager that a host has unloaded since
    // belongs to no library any more: it is dropped, not used.
    if (env->hODBCEnvironment && !IsODBCLoaded())
        env->hODBCEnvironment = nullptr;
    if (!env->hODBCEnvironment) {
        if (!LoadLibrary_ODBC())
            return nullptr;
        SQLHENV henv = SQL_NULL_HENV;
        if (ODBC().pSQLAllocEnv(&henv) != SQL_SUCCESS)
            return nullptr;
        env->hODBCEnvironment = henv;
        // The handle goes with the engine environment that holds it (while
        // the driver manager that made it is still loaded).
        ZdbEnvironment* holder = &*env;
        // The handle is freed only if it is still the one stored and the library is still loaded.
        // The field is cleared either way, so the next call allocates a fresh handle.
        env->AtRelease([holder, henv] {
            if (IsODBCLoaded() && holder->hODBCEnvironment == henv)
                ODBC().pSQLFreeEnv(henv);
            holder->hODBCEnvironment = nullptr;
        });
    }
    return env->hODBCEnvironment;
}

// Returns the driver manager's own code, or SQL_ERROR without a handle or library. When silent,
// the driver is told never to prompt; otherwise it may complete missing options itself.
int16_t ZdbODBCConnection::OpenConnection(void* connection, const String& connect, bool silent)
{
    if (!connection || !IsODBCLoaded())
        return SQL_ERROR;
    // Longer texts are refused by the connection before they get here; the
    // copy is the driver manager's input buffer.
    SQLCHAR input[MAX_CONNECT_LENGTH + 1] = {};
    // The buffer is zero-filled and holds one byte more than the limit, so even a text cut to
    // MAX_CONNECT_LENGTH stays terminated.
    const size_t length = std::min(connect.size(), MAX_CONNECT_LENGTH);
    std::memcpy(input, connect.data(), length);
    ODBC().pSQLSetConnectOption(connection, SQL_OPT_TRACE, SQL_OPT_TRACE_OFF);
    SQLCHAR output[1024] = {};
    SQLSMALLINT outputLength = 0;
    const SQLRETURN rc = ODBC().pSQLDriverConnect(
        connection, nullptr, input, SQLSMALLINT(length), output, SQLSMALLINT(sizeof(output)),
        &outputLength, silent ? SQL_DRIVER_NOPROMPT : SQL_DRIVER_COMPLETE);
    // The completed string may hold the password: it is wiped, never kept.
    std::memset(output, 0, sizeof(output));
    std::memset(input, 0, sizeof(input));
    // Autocommit is switched on only after a connect that neither failed nor returned no data, so
    // every connection starts in autocommit mode.
    if (rc == SQL_ERROR || rc == SQL_NO_DATA_FOUND)
        return rc;
    ODBC().pSQLSetConnectOption(connection, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON);
    return rc;
}

// Leading and trailing separators are stripped from the composed options, so ";DSN=x;UID=y;"
// becomes "DSN=x;UID=y".
String ZdbODBCConnection::ConnectStr() const
{
    String out;
    m_parser.Compose(out, ENGINE_OPTIONS);
    while (!out.empty() && out.front() == ';')
        out.erase(0, 1);
    while (!out.empty() && out.back() == ';')
        out.pop_back();
    return out;
}

// Const so that const queries can record the driver's diagnostics too; the status is changed
// through a cast. Returns whether the resulting status is OK.
bool ZdbODBCConnection::SetStatus(int16_t returnCode) const
{
    auto& status = const_cast<ZdbStatus&>(m_status);
    ZdbODBC_SetStatus(status, returnCode, m_environment, m_connection, nullptr, String());
    return status.IsOk();
}

// False both when the function is absent and when SQLGetFunctions fails; only the second case
// leaves an error in the status.
bool ZdbODBCConnection::IsODBCFunctionAvailable(uint16_t function) const
{
    if (!m_connection)
        return false;
    SQLUSMALLINT exists = SQL_FALSE;
    if (!SetStatus(ODBC().pSQLGetFunctions(m_connection, function, &exists)))
        return false;
    return exists != SQL_FALSE;
}

bool ZdbODBCConnection::GetODBCInfo(uint16_t item, void* buffer, int16_t size) const
{
    SQLSMALLINT length = 0;
    return m_connection && SetStatus(ODBC().pSQLGetInfo(m_connection, item, buffer, size, &length));
}

bool ZdbODBCConnection::GetODBCInfo(uint16_t item, String& value) const
{
    // The last byte is forced to zero, so a driver that fills all 512 bytes still yields a
    // terminated string of at most 511 characters.
    char buffer[512] = {};
    if (!GetODBCInfo(item, buffer, sizeof(buffer)))
        return false;
    buffer[sizeof(buffer) - 1] = 0;
    value = String(buffer);
    return true;
}

bool ZdbODBCConnection::GetODBCInfo(uint16_t item, uint16_t& value) const
{
    static_assert(sizeof(value) == sizeof(SQLUSMALLINT));
    return GetODBCInfo(item, &value, sizeof(value));
}

bool ZdbODBCConnection::GetODBCInfo(uint16_t item, uint32_t& value) const
{
    static_assert(sizeof(value) == sizeof(SQLUINTEGER));
    return GetODBCInfo(item, &value, sizeof(value));
}

bool ZdbODBCConnection::GetODBCInfo(uint16_t item, bool& value) const
{
    String text;
    // Only the exact text "Y" gives true. A failed call also gives false, so the result cannot
    // tell "N" apart from failure.
    value = GetODBCInfo(item, text) && text == "Y";
    return value;
}

namespace {

// SQLGetInfo items that ODBC defines as 16-bit integers among those asked
// through IsDriverCapable.
bool IsShortInfo(uint16_t item)
{
    // These three items are read into 16 bits, because a 32-bit read of a 16-bit answer would
    // leave the upper half undefined.
    return item == SQL_NON_NULLABLE_COLUMNS || item == SQL_MAX_COLUMNS_IN_INDEX ||
           item == SQL_TXN_CAPABLE;
}

} // namespace

// Every bit of the mask must be set: for example, ADD_COLUMN|DROP_COLUMN needs both. A failed
// query answers false and resets the status to success, so asking about a capability never leaves
// an error behind.
bool ZdbODBCConnection::IsDriverCapable(uint16_t item, uint32_t mask) const
{
    uint32_t value = 0;
    bool ok;
    if (IsShortInfo(item)) {
        uint16_t shortValue = 0;
        ok = GetODBCInfo(item, shortValue);
        value = shortValue;
    } else {
        ok = GetODBCInfo(item, value);
    }
    if (!ok) {
        const_cast<ZdbStatus&>(m_status).eCode = ZDB_SUCCESS;
        return false;
    }
    return (value & mask) == mask;
}

// Open fails with driver-not-capable if any function the bridge calls is missing. The optional
// facts come after that check: the read-only flag, the parameter binding call, the identifier
// quote, the special name characters and the scroll concurrency.
bool ZdbODBCConnection::CheckODBCCapabilities()
{
    // The functions the bridge calls. (SQLConnect, SQLSetCursorName and
    // SQLGetStmtOption are resolved but never called: a driver without
    // them, such as SQLite's, serves as well.)
    static const uint16_t REQUIRED[] = {
        SQL_API_SQLALLOCCONNECT,
        SQL_API_SQLALLOCENV,
        SQL_API_SQLALLOCSTMT,
        SQL_API_SQLCANCEL,
        SQL_API_SQLCOLUMNS,
        SQL_API_SQLCOLATTRIBUTES,
        SQL_API_SQLDATASOURCES,
        SQL_API_SQLDESCRIBECOL,
        SQL_API_SQLDISCONNECT,
        SQL_API_SQLDRIVERCONNECT,
        SQL_API_SQLERROR,
        SQL_API_SQLEXECDIRECT,
        SQL_API_SQLEXECUTE,
        SQL_API_SQLFETCH,
        SQL_API_SQLFREECONNECT,
        SQL_API_SQLFREESTMT,
        SQL_API_SQLGETCONNECTOPTION,
        SQL_API_SQLGETCURSORNAME,
        SQL_API_SQLGETDATA,
        SQL_API_SQLGETFUNCTIONS,
        SQL_API_SQLGETINFO,
        SQL_API_SQLGETTYPEINFO,
        SQL_API_SQLNUMRESULTCOLS,
        SQL_API_SQLPARAMDATA,
        SQL_API_SQLPREPARE,
        SQL_API_SQLPUTDATA,
        SQL_API_SQLROWCOUNT,
        SQL_API_SQLSETCONNECTOPTION,
        SQL_API_SQLTABLES,
    };
    for (uint16_t function : REQUIRED) {
        if (!IsODBCFunctionAvailable(function)) {
            // When SQLGetFunctions itself failed, the driver's own error is kept; the not-capable
            // error is set only when the function is simply absent.
            if (StatusOk())
                m_status.SetDriverNotCapableError();
            return false;
        }
    }
    GetODBCInfo(SQL_DATA_SOURCE_READ_ONLY, m_readOnly);

    const bool bindParameter = IsODBCFunctionAvailable(SQL_API_SQLBINDPARAMETER);
    // Probing SQLBindParameter may have set an error; it is cleared so that only the fallback
    // check below decides.
    m_status.eCode = ZDB_SUCCESS;
    if (!bindParameter && !IsODBCFunctionAvailable(SQL_API_SQLSETPARAM))
        m_status.SetDriverNotCapableError();

    // No quote from the driver (a blank, nothing, or a failed call) leaves
    // the standard double quote: names are always quoted.
    String quote;
    cIdentifierQuote = '"';
    if (GetODBCInfo(SQL_IDENTIFIER_QUOTE_CHAR, quote)) {
        // For example, a driver answer of " `" becomes "`" once leading blanks are trimmed; a
        // blank answer trims to nothing and the double quote stays.
        quote.EraseLeadingChars(' ');
        if (!quote.empty() && quote[0] != '\0')
            cIdentifierQuote = quote[0];
    }
    QK_ASSERT(cIdentifierQuote != 0, "ZdbODBCConnection::OpenImpl", "names are always quoted (2)");
    if (GetODBCInfo(SQL_SPECIAL_CHARACTERS, aNameCharacters))
        aNameCharacters.EraseLeadingChars(' ');
    GetODBCInfo(SQL_SCROLL_CONCURRENCY, m_scrollConcurrency);
    m_status.eCode = ZDB_SUCCESS;
    return true;
}

// A usage mask is accepted only when it uses no more than the low five bits; any other value
// becomes 0. When the mask failed or was rejected, a non-empty term alone grants use in statements
// and table definitions. For example, a mask of 0x40 gives 0, then a term "owner" gives
// DML|TABLE_DEFINITION. On a failed read, clearOnFailure decides whether the previous value
// survives.
void ZdbODBCConnection::ReadUsage(uint16_t usageItem, uint16_t termItem, bool clearOnFailure,
                                  uint32_t& usage)
{
    uint32_t value = 0;
    if (GetODBCInfo(usageItem, value)) {
        if ((value & ~uint32_t(31)) == 0) {
            usage = value;
            return;
        }
        usage = 0;
    } else if (clearOnFailure) {
        usage = 0;
    }
    String term;
    if (GetODBCInfo(termItem, term) && !term.empty())
        usage = SQL_OU_DML_STATEMENTS | SQL_OU_TABLE_DEFINITION;
}

bool ZdbODBCConnection::OpenImpl()
{
    if (!m_connection)
        return false;
    const String connect = ConnectStr();
    // The text is refused rather than cut, since cutting it would drop or change the options at
    // its end.
    if (connect.size() > MAX_CONNECT_LENGTH) {
        // A cut text would drop or change the options at its end.
        m_status.Set(ZDB_ERROR, "01000", EngineText(ZDB_TEXT_NOT_CONNECTED), 0, String());
        return false;
    }
    const int16_t rc = OpenConnection(m_connection, connect, false);
    if (rc == SQL_ERROR)
        m_status.Set(ZDB_ERROR, "01000", EngineText(ZDB_TEXT_NOT_CONNECTED), 0, String());
    else if (rc == SQL_NO_DATA_FOUND)
        m_status.Set(ZDB_NO_DATA);
    // On any failure the link is dropped again if the connect succeeded, so a connection is
    // connected only while it is open.
    if (!StatusOk() || !CheckODBCCapabilities() || !StatusOk()) {
        if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
            ODBC().pSQLDisconnect(m_connection);
        return false;
    }

    String user;
    if (GetODBCInfo(SQL_USER_NAME, user))
        aOwner = user;
    // 257 bytes with the last one forced to zero hold any qualifier of up to 256 characters.
    SQLCHAR qualifier[257] = {};
    if (ODBC().pSQLGetConnectOption(m_connection, SQL_CURRENT_QUALIFIER, qualifier) ==
        SQL_SUCCESS) {
        qualifier[256] = 0;
        aDatabaseName = String(reinterpret_cast<const char*>(qualifier));
    } else {
        GetODBCInfo(SQL_DATABASE_NAME, aDatabaseName);
    }

    uint16_t fileUsage = 0;
    GetODBCInfo(SQL_FILE_USAGE, fileUsage);
    // A file-usage value with bits beyond the two defined ones is read as 0, so owner and
    // qualifier usage are then read as for a non-file driver.
    if (fileUsage & ~uint16_t(3))
        fileUsage = 0;
    if (fileUsage == SQL_FILE_NOT_SUPPORTED) {
        ReadUsage(SQL_OWNER_USAGE, SQL_OWNER_TERM, false, m_ownerUsage);
        ReadUsage(SQL_QUALIFIER_USAGE, SQL_QUALIFIER_TERM, true, m_qualifierUsage);
    }
    if (m_qualifierUsage & SQL_QU_DML_STATEMENTS) {
        String separator;
        if (GetODBCInfo(SQL_QUALIFIER_NAME_SEPARATOR, separator)) {
            separator.EraseLeadingChars(' ');
            // A blank separator gives 0, and catalog names then get no separator.
            cCatalogSeparator = separator.empty() ? 0 : separator[0];
        }
    }
    GetODBCInfo(SQL_FETCH_DIRECTION, m_fetchDirection);
    GetODBCInfo(SQL_STATIC_SENSITIVITY, m_staticSensitivity);
    GetODBCInfo(SQL_POS_OPERATIONS, m_positionOperations);

    m_status.eCode = ZDB_SUCCESS;
    // From here on the connection counts as open, even if the remaining optional queries fail.
    bOpen = true;
    if (IsODBCFunctionAvailable(SQL_API_SQLEXTENDEDFETCH)) {
        m_status.eCode = ZDB_SUCCESS;
        GetTypeInfo();
        // If the type information cannot be read, fetching is limited to moving forward and the
        // error is cleared, so Open still succeeds.
        if (!StatusOk()) {
            m_fetchDirection = SQL_FD_FETCH_NEXT;
            m_status.eCode = ZDB_SUCCESS;
        }
    }
    GetODBCInfo(SQL_ACTIVE_STATEMENTS, m_activeStatements);
    uint32_t getData = 0;
    // Bound columns are read back only when the driver allows both bound columns and any column
    // order.
    m_readBoundColumns =
        GetODBCInfo(SQL_GETDATA_EXTENSIONS, getData) &&
        (getData & (SQL_GD_BOUND | SQL_GD_ANY_ORDER)) == (SQL_GD_BOUND | SQL_GD_ANY_ORDER);
    m_status.eCode = ZDB_SUCCESS;
    QK_ASSERT(m_connection && m_environment == xEnvironment->hODBCEnvironment,
              "ZdbODBCConnection::OpenImpl",
              "an open connection has its own handle under the environment's shared one (1)");
    return true;
}

// Requires an open connection; the status comes from the disconnect, and this method leaves the
// open flag alone.
bool ZdbODBCConnection::CloseImpl()
{
    QK_ASSERT(bOpen && m_connection, "ZdbODBCConnection::CloseImpl",
              "only an open connection, connected on its own handle, disconnects (1)");
    return SetStatus(ODBC().pSQLDisconnect(m_connection));
}

bool ZdbODBCConnection::IsCapable(ZdbCapability capability) const
{
    // The status is cleared first, so each capability question starts without an earlier error.
    const_cast<ZdbStatus&>(m_status).eCode = ZDB_SUCCESS;
    switch (capability) {
    case ZDB_CAP_0:
    case ZDB_CAP_2:
    case ZDB_CAP_7:
    case ZDB_CAP_8:
    case ZDB_CAP_10:
    case ZDB_CAP_31:
    case ZDB_CAP_32:
    case ZDB_CAP_33: return true;
    case ZDB_CAP_ALTER_COLUMNS:
        return IsDriverCapable(SQL_ALTER_TABLE, SQL_AT_ADD_COLUMN | SQL_AT_DROP_COLUMN);
    case ZDB_CAP_INDEX_INFO:
    case ZDB_CAP_ROW_KEYS: return IsODBCFunctionAvailable(SQL_API_SQLSTATISTICS);
    case ZDB_CAP_CHANGE_DATA: return !m_readOnly && ZdbConnection::IsCapable(ZDB_CAP_CHANGE_DATA);
    case ZDB_CAP_POSITIONED_CHANGE:
        // Positioned changes need at least one concurrency mode, all three static sensitivity
        // bits, and all of update, delete and add.
        return (m_scrollConcurrency &
                (SQL_SCCO_LOCK | SQL_SCCO_OPT_ROWVER | SQL_SCCO_OPT_VALUES)) != 0 &&
               (m_staticSensitivity & 7) == 7 &&
               (m_positionOperations & (SQL_POS_UPDATE | SQL_POS_DELETE | SQL_POS_ADD)) ==
                   (SQL_POS_UPDATE | SQL_POS_DELETE | SQL_POS_ADD);
    case ZDB_CAP_BOOKMARKS: return IsDriverCapable(SQL_BOOKMARK_PERSISTENCE, SQL_BP_SCROLL);
    case ZDB_CAP_MOVE_NEXT: return (m_fetchDirection & SQL_FD_FETCH_NEXT) != 0;
    case ZDB_CAP_MOVE_PRIOR: return (m_fetchDirection & SQL_FD_FETCH_PRIOR) != 0;
    case ZDB_CAP_MOVE_FIRST: return (m_fetchDirection & SQL_FD_FETCH_FIRST) != 0;
    case ZDB_CAP_MOVE_LAST: return (m_fetchDirection & SQL_FD_FETCH_LAST) != 0;
    case ZDB_CAP_MOVE_RELATIVE: return (m_fetchDirection & SQL_FD_FETCH_RELATIVE) != 0;
    case ZDB_CAP_MOVE_ABSOLUTE: return (m_fetchDirection & SQL_FD_FETCH_ABSOLUTE) != 0;
    case ZDB_CAP_MOVE_BOOKMARK: return (m_fetchDirection & SQL_FD_FETCH_BOOKMARK) != 0;
    case ZDB_CAP_OWNER_IN_STATEMENTS: return (m_ownerUsage & SQL_OU_DML_STATEMENTS) != 0;
    case ZDB_CAP_OWNER_IN_TABLE_DEFINITIONS: return (m_ownerUsage & SQL_OU_TABLE_DEFINITION) != 0;
    case ZDB_CAP_OWNER_IN_INDEX_DEFINITIONS: return (m_ownerUsage & SQL_OU_INDEX_DEFINITION) != 0;
    case ZDB_CAP_CATALOG_IN_STATEMENTS: return (m_qualifierUsage & SQL_QU_DML_STATEMENTS) != 0;
    case ZDB_CAP_CATALOG_IN_TABLE_DEFINITIONS:
        return (m_qualifierUsage & SQL_QU_TABLE_DEFINITION) != 0;
    case ZDB_CAP_CATALOG_IN_INDEX_DEFINITIONS:
        return (m_qualifierUsage & SQL_QU_INDEX_DEFINITION) != 0;
    case ZDB_CAP_NOT_NULL_COLUMNS:
        return IsDriverCapable(SQL_NON_NULLABLE_COLUMNS, SQL_NNC_NON_NULL);
    case ZDB_CAP_READ_UNCOMMITTED:
    case ZDB_CAP_READ_COMMITTED:
    case ZDB_CAP_REPEATABLE_READ:
    case ZDB_CAP_SERIALIZABLE:
    case ZDB_CAP_VERSIONING:
        // The five isolation capabilities must be consecutive enumerators in this order, matching
        // the driver's bits 1, 2, 4, 8 and 0x10: READ_COMMITTED, for example, asks for 1 << 1.
        return IsDriverCapable(SQL_TXN_ISOLATION_OPTION,
                               1u << (capability - ZDB_CAP_READ_UNCOMMITTED));
    case ZDB_CAP_30: return false;
    default: return ZdbConnection::IsCapable(capability);
    }
}

// Each limit is read at its item's width. A failed query returns 0, because the values start at 0.
long ZdbODBCConnection::GetDatabaseLimits(ZdbDatabaseLimit limit) const
{
    uint16_t shortValue = 0;
    uint32_t longValue = 0;
    switch (limit) {
    case ZDB_LIMIT_CHAR_VALUE:
        GetODBCInfo(SQL_MAX_CHAR_LITERAL_LEN, longValue);
        return long(longValue);
    case ZDB_LIMIT_COLUMN_NAME: GetODBCInfo(SQL_MAX_COLUMN_NAME_LEN, shortValue); return shortValue;
    case ZDB_LIMIT_TABLE_COLUMNS:
        GetODBCInfo(SQL_MAX_COLUMNS_IN_TABLE, shortValue);
        return shortValue;
    case ZDB_LIMIT_TABLE_NAME:
    case ZDB_LIMIT_TABLE_NAME_7: GetODBCInfo(SQL_MAX_TABLE_NAME_LEN, shortValue); return shortValue;
    case ZDB_LIMIT_INDEX_KEY: GetODBCInfo(SQL_MAX_INDEX_SIZE, longValue); return long(longValue);
    case ZDB_LIMIT_INDEX_COLUMNS:
        GetODBCInfo(SQL_MAX_COLUMNS_IN_INDEX, shortValue);
        return shortValue;
    default: return 0;
    }
}

bool ZdbODBCConnection::SetAutoCommit(bool on)
{
    return SetStatus(ODBC().pSQLSetConnectOption(m_connection, SQL_AUTOCOMMIT,
                                                 on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF));
}

bool ZdbODBCConnection::CommitImpl()
{
    // With a connection handle given, SQLTransact commits only this connection, not every
    // connection on the shared environment.
    return SetStatus(ODBC().pSQLTransact(m_environment, m_connection, SQL_COMMIT));
}

bool ZdbODBCConnection::RollbackImpl()
{
    return SetStatus(ODBC().pSQLTransact(m_environment, m_connection, SQL_ROLLBACK));
}

bool ZdbODBCConnection::SetIsolationLevel(ZdbIsolationLevel level)
{
    static const SQLULEN LEVELS[] = {SQL_TXN_READ_UNCOMMITTED, SQL_TXN_READ_COMMITTED,
                                     SQL_TXN_REPEATABLE_READ, SQL_TXN_SERIALIZABLE, TXN_VERSIONING};
    // LEVELS is indexed by the level, so only 0 to 4 are accepted. The stored level changes only
    // after the driver has accepted it.
    if (level < 0 || level > 4) {
        m_status.SetDriverNotCapableError();
        return false;
    }
    if (!SetStatus(ODBC().pSQLSetConnectOption(m_connection, SQL_TXN_ISOLATION, LEVELS[level])))
        return false;
    eIsolationLevel = level;
    return true;
}

bool ZdbODBCConnection::UseDatabaseImpl(const String& name)
{
    // ODBC 2 passes string options as a pointer carried in the integer argument; the name's buffer
    // only needs to live through the call.
    const SQLULEN text = reinterpret_cast<SQLULEN>(name.c_str());
    if (!SetStatus(ODBC().pSQLSetConnectOption(m_connection, SQL_CURRENT_QUALIFIER, text)))
        return false;
    aDatabaseName = name;
    return true;
}

bool ZdbODBCConnection::CreateDatabaseImpl(const String&, const String&)
{
    m_status.Set(ZDB_ERROR);
    return false;
}

bool ZdbODBCConnection::DropDatabaseImpl(const String&)
{
    m_status.Set(ZDB_ERROR);
    return false;
}

// A closed connection gets a sequence error and null; the caller owns any cursor returned.
ZdbCursor* ZdbODBCConnection::CreateCursor(ZdbCursorObject object, ZdbCursorType type,
                                           uint16_t options)
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return nullptr;
    }
    m_status.eCode = ZDB_SUCCESS;
    return new ZdbODBCCursor(*this, object, type, options);
}

ZdbTable* ZdbODBCConnection::CreateTable()
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return nullptr;
    }
    m_status.eCode = ZDB_SUCCESS;
    return new ZdbODBCTable(*this);
}

bool ZdbODBCConnection::HasDefinitionTransactions() const
{
    uint16_t capable = 0;
    const bool ok = GetODBCInfo(SQL_TXN_CAPABLE, capable);
    const_cast<ZdbStatus&>(m_status).eCode = ZDB_SUCCESS;
    // Only full transaction support (SQL_TC_ALL) counts. A failed query gives false and leaves no
    // error behind.
    return ok && capable == SQL_TC_ALL;
}

ZdbODBCCursor* ZdbODBCConnection::CreateCatalogCursor()
{
    // The cast holds because CreateCursor here returns either null or a ZdbODBCCursor.
    return static_cast<ZdbODBCCursor*>(
        CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY | ZDB_CURSOR_NOEMULATION));
}

} // namespace qk
