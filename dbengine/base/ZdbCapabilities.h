// ZdbCapabilities: the numbers a connection is asked about through
// ZdbConnection::IsCapable and GetDatabaseLimits, by name. The numbers are
// the interface's own (hosts pass them too); numbers without a meaning in the
// engine keep a name that says only which they are.
#pragma once

#include "dbengine/base/ZdbTypes.h"

namespace qk {

// ZdbConnection::IsCapable
inline constexpr ZdbCapability ZDB_CAP_0 = 0;                 // always true where answered
inline constexpr ZdbCapability ZDB_CAP_ALTER_COLUMNS = 1;     // ALTER TABLE adds and drops columns
inline constexpr ZdbCapability ZDB_CAP_2 = 2;                 // always true through ODBC
inline constexpr ZdbCapability ZDB_CAP_INDEX_INFO = 3;        // index information
inline constexpr ZdbCapability ZDB_CAP_CHANGE_DATA = 4;       // the data can be changed
inline constexpr ZdbCapability ZDB_CAP_POSITIONED_CHANGE = 5; // cursors change rows in place
inline constexpr ZdbCapability ZDB_CAP_ROW_KEYS = 6;          // row keys found through indexes
inline constexpr ZdbCapability ZDB_CAP_7 = 7;                 // always true where answered
inline constexpr ZdbCapability ZDB_CAP_8 = 8;                 // always true through ODBC
inline constexpr ZdbCapability ZDB_CAP_BOOKMARKS = 9;
inline constexpr ZdbCapability ZDB_CAP_10 = 10; // always true where answered
inline constexpr ZdbCapability ZDB_CAP_MOVE_NEXT = 11;
inline constexpr ZdbCapability ZDB_CAP_MOVE_PRIOR = 12;
inline constexpr ZdbCapability ZDB_CAP_MOVE_FIRST = 13;
inline constexpr ZdbCapability ZDB_CAP_MOVE_LAST = 14;
inline constexpr ZdbCapability ZDB_CAP_MOVE_RELATIVE = 15;
inline constexpr ZdbCapability ZDB_CAP_MOVE_ABSOLUTE = 16;
inline constexpr ZdbCapability ZDB_CAP_MOVE_BOOKMARK = 17;
inline constexpr ZdbCapability ZDB_CAP_OWNER_IN_STATEMENTS = 18;
inline constexpr ZdbCapability ZDB_CAP_OWNER_IN_TABLE_DEFINITIONS = 19;
inline constexpr ZdbCapability ZDB_CAP_OWNER_IN_INDEX_DEFINITIONS = 20;
inline constexpr ZdbCapability ZDB_CAP_CATALOG_IN_STATEMENTS = 21;
inline constexpr ZdbCapability ZDB_CAP_CATALOG_IN_TABLE_DEFINITIONS = 22;
inline constexpr ZdbCapability ZDB_CAP_CATALOG_IN_INDEX_DEFINITIONS = 23;
inline constexpr ZdbCapability ZDB_CAP_NOT_NULL_COLUMNS = 24;
inline constexpr ZdbCapability ZDB_CAP_READ_UNCOMMITTED = 25;
inline constexpr ZdbCapability ZDB_CAP_READ_COMMITTED = 26;
inline constexpr ZdbCapability ZDB_CAP_REPEATABLE_READ = 27;
inline constexpr ZdbCapability ZDB_CAP_SERIALIZABLE = 28;
inline constexpr ZdbCapability ZDB_CAP_VERSIONING = 29;
inline constexpr ZdbCapability ZDB_CAP_30 = 30;      // always false
inline constexpr ZdbCapability ZDB_CAP_31 = 31;      // always true through ODBC
inline constexpr ZdbCapability ZDB_CAP_32 = 32;      // always true through ODBC
inline constexpr ZdbCapability ZDB_CAP_33 = 33;      // always true through ODBC
inline constexpr ZdbCapability ZDB_CAP_34 = 34;      // true for dBase; not claimed through ODBC
inline constexpr ZdbCapability ZDB_CAP_DEFAULT = 35; // the engine's default: true

// ZdbConnection::GetDatabaseLimits (0 = no limit given)
inline constexpr ZdbDatabaseLimit ZDB_LIMIT_CHAR_VALUE = 1;    // longest character value
inline constexpr ZdbDatabaseLimit ZDB_LIMIT_COLUMN_NAME = 2;   // longest column name
inline constexpr ZdbDatabaseLimit ZDB_LIMIT_TABLE_COLUMNS = 3; // most columns in a table
inline constexpr ZdbDatabaseLimit ZDB_LIMIT_TABLE_NAME = 5;    // longest table name
inline constexpr ZdbDatabaseLimit ZDB_LIMIT_TABLE_NAME_7 = 7;  // answered like 5
inline constexpr ZdbDatabaseLimit ZDB_LIMIT_INDEX_KEY = 8;     // largest index key
inline constexpr ZdbDatabaseLimit ZDB_LIMIT_INDEX_COLUMNS = 9; // most columns in one index

} // namespace qk
