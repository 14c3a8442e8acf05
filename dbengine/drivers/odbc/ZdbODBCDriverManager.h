// The ODBC driver manager as the bridge reaches it: loaded at run time by
// file name (never linked), its entry points resolved all or nothing, and
// the mapping of ODBC return codes onto the engine's status record.
//
// The file name is a setting: SetODBCDriverManager, else the environment
// variable QK_ODBC_DRIVER_MANAGER, else "libodbc.so.2" (unixODBC).
#pragma once

#include "dbengine/base/ZdbStatus.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

inline constexpr const char* ODBC_DRIVER_MANAGER_DEFAULT = "libodbc.so.2";

// Loads the driver manager and resolves its 53 entry points; true when all
// are there (at once when loaded before). A missing library or name leaves
// nothing loaded; the next call tries again.
QK_EXPORT bool LoadLibrary_ODBC();
// Unloads the driver manager; false when nothing was loaded. Only for the
// end of a process: no ODBC object may be alive.
QK_EXPORT bool FreeLibrary_ODBC();

// Names the driver manager's file for the next load (empty: back to the
// default). A name without "/" is searched the way the dynamic loader does.
QK_EXPORT void SetODBCDriverManager(const String& fileName);
// The file name the next load uses.
QK_EXPORT String GetODBCDriverManager();

// Turns an ODBC return code into `status`: SQL_SUCCESS and
// SQL_STILL_EXECUTING give 10 (texts kept), SQL_SUCCESS_WITH_INFO 11 and
// SQL_ERROR 13 with the first diagnostic record of the three handles (null
// where one does not apply) and `context`, SQL_NO_DATA_FOUND 12,
// SQL_INVALID_HANDLE and unknown codes 13 with the standard texts;
// SQL_NEED_DATA leaves the record untouched (its error link is not run).
QK_EXPORT ZdbStatus& ZdbODBC_SetStatus(ZdbStatus& status, int16_t returnCode, void* environment,
                                       void* connection, void* statement, const String& context);

} // namespace qk
