// Numbers shared by the engine core, the SQL front end and the drivers:
// status codes, file and catalog kinds, column types and flags, cursor
// positions, capabilities, limits and isolation levels.
#pragma once

#include <cstdint>

namespace qk {

// Result of the last operation of an engine object. Operations answer true
// for ZDB_SUCCESS and ZDB_SUCCESS_WITH_INFO.
enum ZdbStatusCode : int32_t {
    ZDB_SUCCESS = 10,
    ZDB_SUCCESS_WITH_INFO = 11,
    ZDB_NO_DATA = 12,
    ZDB_ERROR = 13,
    ZDB_STILL_EXECUTING = 14, // an ODBC call under way or needing data
};

[[nodiscard]] constexpr bool IsSuccess(ZdbStatusCode c)
{
    return c == ZDB_SUCCESS || c == ZDB_SUCCESS_WITH_INFO;
}

// Kind of file named in file error messages.
enum ZdbFileType : int32_t {
    ZDB_FILE_DATABASE = 0,
    ZDB_FILE_TABLE = 1,
    ZDB_FILE_INDEX = 2,
    ZDB_FILE_QUERY = 3,
    ZDB_FILE_REPORT = 4,
    ZDB_FILE_FORM = 5,
    ZDB_FILE_MEMO = 6,
};

// Catalog kinds of a database document.
enum DBObject : int32_t {
    DBOBJECT_TABLE = 0,
    DBOBJECT_QUERY = 1,
    DBOBJECT_FORM = 2,
    DBOBJECT_REPORT = 3,
};

// Column data types; the numbers are shared with drivers and stored values.
enum ZdbDatabaseType : int32_t {
    ZDB_TYPE_BOOKMARK = 0,
    ZDB_TYPE_LONG = 1,
    ZDB_TYPE_CHAR = 2,
    ZDB_TYPE_VARCHAR = 3,
    ZDB_TYPE_LONGVARCHAR = 4,
    ZDB_TYPE_DECIMAL = 5,
    ZDB_TYPE_NUMERIC = 6,
    ZDB_TYPE_TINYINT = 7,
    ZDB_TYPE_SMALLINT = 8,
    ZDB_TYPE_INTEGER = 9,
    ZDB_TYPE_BIGINT = 10,
    ZDB_TYPE_REAL = 11,
    ZDB_TYPE_FLOAT = 12,
    ZDB_TYPE_DOUBLE = 13,
    ZDB_TYPE_BINARY = 14,
    ZDB_TYPE_VARBINARY = 15,
    ZDB_TYPE_LONGVARBINARY = 16,
    ZDB_TYPE_DATE = 17,
    ZDB_TYPE_TIME = 18,
    ZDB_TYPE_TIMESTAMP = 19,
    ZDB_TYPE_CURRENCY = 20,
    ZDB_TYPE_BIT = 21,
    ZDB_TYPE_OTHER = 22,
};

// Column flag bits.
inline constexpr uint8_t ZDB_COLUMN_NULLABLE = 0x01;
inline constexpr uint8_t ZDB_COLUMN_UPDATABLE = 0x02;
inline constexpr uint8_t ZDB_COLUMN_AUTOINCREMENT = 0x04;
inline constexpr uint8_t ZDB_COLUMN_DESCENDING = 0x08; // index columns
inline constexpr uint8_t ZDB_COLUMN_KEY = 0x10;
inline constexpr uint8_t ZDB_COLUMN_PLAIN = 0x20; // base-table column outside the key

// Cursor moves.
enum ZdbCursorPosition : int32_t {
    ZDB_POS_NEXT = 0,
    ZDB_POS_PRIOR = 1,
    ZDB_POS_FIRST = 2,
    ZDB_POS_LAST = 3,
    ZDB_POS_RELATIVE = 4,
    ZDB_POS_ABSOLUTE = 5,
    ZDB_POS_BOOKMARK = 6,
};

// What a table listing delivers: 0 tables, 1 views, anything else both.
enum ZdbTableType : int32_t { ZDB_TABLES = 0, ZDB_VIEWS = 1, ZDB_TABLES_AND_VIEWS = 2 };

// What a cursor is opened on.
enum ZdbCursorObject : int32_t { ZDB_CURSOR_ON_TABLE = 0, ZDB_CURSOR_ON_STATEMENT = 1 };

enum ZdbIsolationLevel : int32_t {
    ZDB_ISOLATION_READ_UNCOMMITTED = 0,
    ZDB_ISOLATION_READ_COMMITTED = 1,
    ZDB_ISOLATION_REPEATABLE_READ = 2,
    ZDB_ISOLATION_SERIALIZABLE = 3,
    ZDB_ISOLATION_VERSIONING = 4,
    ZDB_ISOLATION_UNSET = 9999,
};

// Capability and limit numbers are plain longs; their meaning is given where
// the connection answers them.
using ZdbCapability = int32_t;
using ZdbDatabaseLimit = int32_t;

} // namespace qk
