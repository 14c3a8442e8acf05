// The driver-manager loader and the status mapping.
//
// Invariants: the loaded flag is set only while the library object holds the
// driver manager and every entry point of ZDB_ODBC_ENTRY_POINTS is resolved;
// after a failed or undone load the pointers are cleared, so no call can go
// through a pointer into an unloaded library.
#include "dbengine/drivers/odbc/ZdbODBCDriverManager.h"

#include "dbengine/drivers/odbc/ZdbODBCApi.h"
#include "platform/tools/Library.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace qk {

namespace {

// Holds the whole load state: `entries` holds either every resolved pointer or none, and an empty
// `fileName` means the environment variable or the built-in default.
struct Loader {
    bool loaded = false;
    std::unique_ptr<Library> library;
    ZdbODBCEntryPoints entries;
    String fileName; // empty: the environment variable or the default
};

Loader& State()
{
    // Created on first use and shared by every function here.
    static Loader loader;
    return loader;
}

} // namespace

const ZdbODBCEntryPoints& ODBC()
{
    return State().entries;
}

bool IsODBCLoaded()
{
    return State().loaded;
}

void SetODBCDriverManager(const String& fileName)
{
    State().fileName = fileName;
}

String GetODBCDriverManager()
{
    if (!State().fileName.empty())
        return State().fileName;
    // The variable counts only when set and non-empty, so setting it to an empty value also gives
    // the default.
    const char* env = std::getenv("QK_ODBC_DRIVER_MANAGER");
    return String(env && *env ? env : ODBC_DRIVER_MANAGER_DEFAULT);
}

bool LoadLibrary_ODBC()
{
    Loader& s = State();
    // Returns at once without rereading the file name, so a new SetODBCDriverManager name is only
    // used after FreeLibrary_ODBC.
    if (s.loaded)
        return true;
    // Clearing the pointers first means a failed attempt leaves them all null.
    s.entries = ZdbODBCEntryPoints();
    s.library = std::make_unique<Library>(GetODBCDriverManager());
    if (!s.library->IsLoaded()) {
        s.library.reset();
        return false;
    }
    ZdbODBCEntryPoints found;
    bool complete = true;
// Each name is tried in list order; after the first miss `complete` stays false and the remaining
// names are skipped, and the partial `found` is discarded.
#define ZDB_ODBC_RESOLVE(name)                                                                     \
    if (complete) {                                                                                \
        found.p##name = s.library->GetFunction<decltype(&::name)>(#name);                          \
        complete = found.p##name != nullptr;                                                       \
    }
    ZDB_ODBC_ENTRY_POINTS(ZDB_ODBC_RESOLVE)
#undef ZDB_ODBC_RESOLVE
    if (!complete) {
        s.library.reset();
        return false;
    }
    // Pointers are published only after every name resolved, and only then is the loaded flag
    // raised.
    s.entries = found;
    s.loaded = true;
    return true;
}

bool FreeLibrary_ODBC()
{
    Loader& s = State();
    if (!s.loaded)
        return false;
    // The flag and pointers are cleared before the library is released, so no pointer outlives it.
    s.loaded = false;
    s.entries = ZdbODBCEntryPoints();
    s.library.reset();
    return true;
}

ZdbStatus& ZdbODBC_SetStatus(ZdbStatus& status, int16_t returnCode, void* environment,
                             void* connection, void* statement, const String& context)
{
    switch (returnCode) {
    case SQL_SUCCESS:
    case SQL_STILL_EXECUTING: status.Set(ZDB_SUCCESS); return status;
    case SQL_NEED_DATA: return status;
    case SQL_NO_DATA_FOUND: status.Set(ZDB_NO_DATA); return status;
    case SQL_SUCCESS_WITH_INFO:
    case SQL_ERROR: break;
    default: status.Set(ZDB_ERROR); return status;
    }
    // Only SQL_ERROR and SQL_SUCCESS_WITH_INFO reach this point.
    const ZdbStatusCode code = returnCode == SQL_ERROR ? ZDB_ERROR : ZDB_SUCCESS_WITH_INFO;
    // Without the driver manager no diagnostic can be read, so only the code is set.
    if (!IsODBCLoaded()) {
        status.Set(code);
        return status;
    }
    SQLCHAR state[6] = {};
    SQLCHAR message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // One byte short of the buffer, so the terminator written below always fits.
    const SQLRETURN rc = ODBC().pSQLError(environment, connection, statement, state, &native,
                                          message, SQLSMALLINT(sizeof(message) - 1), &length);
    state[5] = 0;
    message[sizeof(message) - 1] = 0;
    const String sqlState(reinterpret_cast<const char*>(state));
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        status.Set(code, sqlState, String(reinterpret_cast<const char*>(message)), native, context);
    else if (rc == SQL_NO_DATA_FOUND)
        status.Set(code, sqlState, String(), 0, context);
    else
        status.Set(code);
    return status;
}

} // namespace qk
