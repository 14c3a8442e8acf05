// ZdbTextIds: the numbers of the engine's texts (res/zdb364en.json) by name.
// "%%t %%d" in a text stands for a kind of file and its name, "#" and "%" for
// a value the caller puts in.
#pragma once

#include <cstdint>

namespace qk {

// ZdbStatus::Set(code) stores 10011, 10015 and 10012 for codes 11, 12 and 13. An id the resource
// file does not hold reads back as an empty string.
inline constexpr uint16_t ZDB_TEXT_INFO = 10011; // completed with information
inline constexpr uint16_t ZDB_TEXT_GENERAL_ERROR = 10012;
// 10013, 10014, 10016 and 10017 back the four fixed setters of ZdbStatus. Each sets code 13 with
// its own SQLSTATE.
inline constexpr uint16_t ZDB_TEXT_SEQUENCE_ERROR = 10013;
inline constexpr uint16_t ZDB_TEXT_NOT_CAPABLE = 10014;
inline constexpr uint16_t ZDB_TEXT_NO_DATA = 10015;
inline constexpr uint16_t ZDB_TEXT_INVALID_STATEMENT = 10016;
inline constexpr uint16_t ZDB_TEXT_TOO_COMPLEX = 10017;
// IsFileError passes 10018, 10019, 10021 and 10037 through NamedText. Only the first "%%d" and the
// first "%%t" of each text are replaced.
inline constexpr uint16_t ZDB_TEXT_FILE_LOCKED = 10018;
inline constexpr uint16_t ZDB_TEXT_FILE_MISSING = 10019;
inline constexpr uint16_t ZDB_TEXT_FILE_FORMAT = 10020;
inline constexpr uint16_t ZDB_TEXT_FILE_DENIED = 10021;
// IsFileError uses 10022 as is for the write, create and general storage errors, with no name put
// in.
inline constexpr uint16_t ZDB_TEXT_NOT_WRITTEN = 10022;
inline constexpr uint16_t ZDB_TEXT_SYNTAX_ERROR = 10023;
inline constexpr uint16_t ZDB_TEXT_NO_RESULT = 10024;
inline constexpr uint16_t ZDB_TEXT_TOO_MANY_TO_SORT = 10025;
inline constexpr uint16_t ZDB_TEXT_QUALIFIER_MISMATCH = 10026;
inline constexpr uint16_t ZDB_TEXT_UNKNOWN_COLUMN = 10027;
// TypeToString answers the kind ids 10028 to 10032, 10035 and 10036. They do not follow
// ZdbFileType's order, where form is 5 and report 4, so a new kind needs its own case there.
inline constexpr uint16_t ZDB_TEXT_KIND_DATABASE = 10028; // kinds of file for "%%t"
inline constexpr uint16_t ZDB_TEXT_KIND_TABLE = 10029;
inline constexpr uint16_t ZDB_TEXT_KIND_INDEX = 10030;
inline constexpr uint16_t ZDB_TEXT_KIND_QUERY = 10031;
inline constexpr uint16_t ZDB_TEXT_KIND_MEMO = 10032;
inline constexpr uint16_t ZDB_TEXT_NO_DRIVER_MANAGER = 10033;
inline constexpr uint16_t ZDB_TEXT_NOT_CONNECTED = 10034;
inline constexpr uint16_t ZDB_TEXT_KIND_FORM = 10035;
inline constexpr uint16_t ZDB_TEXT_KIND_REPORT = 10036;
inline constexpr uint16_t ZDB_TEXT_FILE_EXISTS = 10037;
inline constexpr uint16_t ZDB_TEXT_SOURCE_IS_PATTERN = 10038;
inline constexpr uint16_t ZDB_TEXT_DBASE_TYPE = 10039;
inline constexpr uint16_t ZDB_TEXT_NAME_TOO_LONG = 10040;
// This is a single text holding the whole list. The tests only check that it is not empty.
inline constexpr uint16_t ZDB_TEXT_KEYWORDS = 10041; // the localized keyword list
inline constexpr uint16_t ZDB_TEXT_NOT_UPDATABLE = 10043;
inline constexpr uint16_t ZDB_TEXT_CONSTANT_TYPE = 10044;
inline constexpr uint16_t ZDB_TEXT_INDEX_NOT_CREATED = 10050;
inline constexpr uint16_t ZDB_TEXT_INDEX_DAMAGED = 10051;
inline constexpr uint16_t ZDB_TEXT_INDEX_MISSING = 10052;
inline constexpr uint16_t ZDB_TEXT_INDEX_EXISTS = 10053;
inline constexpr uint16_t ZDB_TEXT_KEY_NOT_UNIQUE = 10054;
inline constexpr uint16_t ZDB_TEXT_COMPRESSED_UNREADABLE = 10055;
inline constexpr uint16_t ZDB_TEXT_DATABASE_IN_USE = 10056;
inline constexpr uint16_t ZDB_TEXT_TEXT_TOO_LONG = 10057;
inline constexpr uint16_t ZDB_TEXT_COLUMN_NAME_TOO_LONG = 10059;
inline constexpr uint16_t ZDB_TEXT_KEY_TOUCHED_ROWS = 10060;
inline constexpr uint16_t ZDB_TEXT_VALUE_CUT = 10061;
inline constexpr uint16_t ZDB_TEXT_COLUMN_CHANGE_LOSES = 10062;
inline constexpr uint16_t ZDB_TEXT_NOT_DATE = 10064;
inline constexpr uint16_t ZDB_TEXT_NOT_NUMBER = 10065;
inline constexpr uint16_t ZDB_TEXT_OUT_OF_RANGE = 10070;
inline constexpr uint16_t ZDB_TEXT_TOO_MANY_COLUMNS = 10071;
inline constexpr uint16_t ZDB_TEXT_PARAMETER_TYPE = 10072;
inline constexpr uint16_t ZDB_TEXT_NOT_COMPRESSED = 10073;
inline constexpr uint16_t ZDB_TEXT_MEMO_CANNOT_HOLD = 10074;
inline constexpr uint16_t ZDB_TEXT_FIELD_TOO_SMALL = 10075;
inline constexpr uint16_t ZDB_TEXT_DOCUMENT_UNREADABLE = 10076;
inline constexpr uint16_t ZDB_TEXT_INDEX_OTHER_ORDER = 10077;
inline constexpr uint16_t ZDB_TEXT_INDEX_OTHER_ORDER_NO_WRITE = 10078;
inline constexpr uint16_t ZDB_TEXT_TABLE_DAMAGED = 10080;
inline constexpr uint16_t ZDB_TEXT_MEMO_FILE_MISSING = 10081;
inline constexpr uint16_t ZDB_TEXT_COLUMN_NOT_WRITABLE = 10082;
inline constexpr uint16_t ZDB_TEXT_NOT_REGULAR_FILE = 10083;

} // namespace qk
