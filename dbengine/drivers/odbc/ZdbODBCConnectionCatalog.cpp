// ZdbODBCConnection: the catalog listings (tables, databases, data sources),
// the type list and the mapping of ODBC types onto engine types.
//
// The two name listings read the whole catalog on their first call into a
// list of names each followed by ";" and hand out one name per call.
#include "dbengine/drivers/odbc/ZdbODBCApi.h"
#include "dbengine/drivers/odbc/ZdbODBCCatalogReader.h"
#include "dbengine/drivers/odbc/ZdbODBCConnection.h"
#include "dbengine/drivers/odbc/ZdbODBCCursor.h"
#include "dbengine/drivers/odbc/ZdbODBCDriverManager.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"

namespace qk {

namespace {

using odbc::CatalogCursor;
using odbc::OnRow;
using odbc::Text;

// Token 0 of `list` into `name` and cut from the list; false when the list
// is exhausted.
bool TakeFirst(String& list, String& name)
{
    // Example: "a;b;" gives "a" and leaves "b;". A list with no ";" left, including a final name
    // without one, answers false and clears `name`.
    const size_t end = list.find(';');
    if (end == String::npos) {
        name.clear();
        return false;
    }
    name = list.substr(0, end);
    list.erase(0, end + 1);
    return true;
}

} // namespace

// With `first` set, the whole listing is read into m_tableNames. Every call then hands out the
// next entry, so callers go on with `first` false until the answer is false.
bool ZdbODBCConnection::GetTableName(String& name, String& qualifier, bool first, ZdbTableType type)
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.eCode = ZDB_SUCCESS;
    // Qualifiers and owners are written into names only when the data source accepts them in data
    // manipulation statements, so each name can be used in a query as it comes.
    const bool qualifiers = (m_qualifierUsage & SQL_QU_DML_STATEMENTS) != 0;
    const bool owners = (m_ownerUsage & SQL_OU_DML_STATEMENTS) != 0;
    if (first) {
        m_tableNames.clear();
        CatalogCursor cursor(CreateCatalogCursor());
        if (cursor) {
            // A qualifier passed in narrows the listing to that database, and an empty one means
            // the current database. The filter is used only when qualifiers are supported.
            String database = qualifier.empty() ? aDatabaseName : qualifier;
            cursor->OpenTables(qualifiers ? database.c_str() : nullptr, nullptr, nullptr, nullptr);
            const auto c = odbc::ColumnNumbers(*cursor, {{"TABLE_QUALIFIER|TABLE_CAT", 1},
                                                         {"TABLE_OWNER|TABLE_SCHEM", 2},
                                                         {"TABLE_NAME", 3},
                                                         {"TABLE_TYPE", 4}});
            while (OnRow(*cursor)) {
                String kind, part;
                Text(*cursor, c[3], kind);
                // Synonyms count as tables. ZDB_TABLES wants tables, ZDB_VIEWS wants views, and
                // any other type wants both; rows of other kinds are never listed.
                const bool table = kind == "TABLE" || kind == "SYNONYM";
                const bool wanted = type == ZDB_TABLES  ? table
                                    : type == ZDB_VIEWS ? kind == "VIEW"
                                                        : table || kind == "VIEW";
                if (wanted) {
                    if (qualifiers && Text(*cursor, c[0], part))
                        m_tableNames += part + ".";
                    if (owners && Text(*cursor, c[1], part))
                        m_tableNames += part + ".";
                    // The entry is closed with ";" even when the name column cannot be read, so
                    // such a row gives an empty or partly qualified name.
                    if (Text(*cursor, c[2], part))
                        m_tableNames += part;
                    m_tableNames += ";";
                }
                cursor->Move(ZDB_POS_NEXT, 1);
            }
        }
        // Whatever the catalog cursor reported, the listing ends successful: a catalog that cannot
        // be read just gives no names.
        m_status.eCode = ZDB_SUCCESS;
    }
    if (!TakeFirst(m_tableNames, name))
        return false;
    // Only the first part is split off. Example: "sales.dbo.orders" gives qualifier "sales" and
    // name "dbo.orders". With owners but no qualifiers, "dbo.orders" stays whole.
    if (qualifiers && name.GetTokenCount('.') > 1) {
        qualifier = name.GetToken(0, '.');
        name.erase(0, qualifier.size() + 1);
    }
    return true;
}

bool ZdbODBCConnection::GetDatabaseName(String& name, bool first)
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.eCode = ZDB_SUCCESS;
    if (first) {
        m_databaseNames.clear();
        CatalogCursor cursor(CreateCatalogCursor());
        if (cursor) {
            cursor->OpenTables("%", "", "", "TABLE");
            const uint16_t column =
                odbc::ColumnNumbers(*cursor, {{"TABLE_QUALIFIER|TABLE_CAT", 1}})[0];
            String part;
            // The qualifier of every row is collected in order, and repeated qualifiers are kept
            // as separate entries.
            while (OnRow(*cursor)) {
                if (Text(*cursor, column, part))
                    m_databaseNames += part + ";";
                cursor->Move(ZDB_POS_NEXT, 1);
            }
        }
        m_status.eCode = ZDB_SUCCESS;
    }
    // As with tables, later calls with `first` false hand out the rest of the list.
    return TakeFirst(m_databaseNames, name);
}

String ZdbODBCConnection::ServerNames(ZdbStatus& status)
{
    void* henv = EnvironmentHandle();
    if (!henv) {
        status.Set(
            ZDB_ERROR, "01000",
            ZdbStatus::CreateErrorMessage(ZdbResId(ZDB_TEXT_NO_DRIVER_MANAGER).ToString().c_str()),
            0, String());
        return String();
    }
    String list;
    // The first call fetches from the start of the driver manager's list, and each later call
    // fetches the next data source.
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
        SQLCHAR description[1025] = {};
        SQLSMALLINT nameLength = 0, descriptionLength = 0;
        const SQLRETURN rc =
            ODBC().pSQLDataSources(henv, direction, name, sizeof(name), &nameLength, description,
                                   sizeof(description), &descriptionLength);
        // Only SQL_SUCCESS goes on. SQL_NO_DATA ends the list, and so does a warning (such as a
        // cut name) or an error.
        if (rc != SQL_SUCCESS)
            break;
        list += reinterpret_cast<const char*>(name);
        // Example: source "A" described as "x" and source "B" without a description give "A
        // (x)\x0bB" once the trailing separator is trimmed below.
        if (description[0])
            list += String(" (") + reinterpret_cast<const char*>(description) + ")";
        list += '\x0b';
        direction = SQL_FETCH_NEXT;
    }
    while (!list.empty() && list.back() == '\x0b')
        list.pop_back();
    return list;
}

void ZdbODBCConnection::FillTypeList(ZdbTypeInfoList& list)
{
    CatalogCursor cursor(CreateCatalogCursor());
    if (!cursor)
        return;
    cursor->OpenTypeInfo(SQL_ALL_TYPES);
    // The listing's status is the status of opening the type information, and rows are read for as
    // long as OnRow allows.
    m_status = cursor->Status();
    // Columns a type list may lack count as missing (0, false; nullable
    // true), never as another column.
    const ZdbColumns& result = *cursor->ResultColumns();
    auto find = [&](const char* names) {
        const auto n = odbc::ColumnNumbers(*cursor, {{names, 0}})[0];
        // Column 0 and numbers past the result count are treated as absent, so a missing column
        // falls back to its default instead of reading another column.
        return n == 0 || n >= result.Count() ? ZdbColumns::NOT_FOUND : n;
    };
    const uint16_t typeName = find("TYPE_NAME");
    const uint16_t dataType = find("DATA_TYPE");
    const uint16_t precision = find("PRECISION|COLUMN_SIZE");
    const uint16_t maxScale = find("MAXIMUM_SCALE");
    const uint16_t money = find("MONEY|FIXED_PREC_SCALE");
    const uint16_t autoIncrement = find("AUTO_INCREMENT|AUTO_UNIQUE_VALUE");
    const uint16_t nullable = find("NULLABLE");
    const uint16_t createParams = find("CREATE_PARAMS");
    auto number = [&](uint16_t column, long fallback) -> long {
        if (column == ZdbColumns::NOT_FOUND)
            return fallback;
        return odbc::Number(*cursor, column).value_or(fallback);
    };
    while (OnRow(*cursor)) {
        // Types with no engine counterpart are left out of the list.
        const ZdbDatabaseType type = MapType(int16_t(number(dataType, 0)));
        if (type != ZDB_TYPE_OTHER) {
            auto info = std::make_unique<ZdbTypeInfo>();
            info->eType = type;
            Text(*cursor, typeName, info->aName);
            info->nPrecision = number(precision, 0);
            info->nMaxScale = uint8_t(number(maxScale, 0));
            info->bMoney = number(money, 0) != 0;
            info->bAutoIncrement = number(autoIncrement, 0) != 0;
            info->bNullable = number(nullable, 1) != 0;
            const ZdbVariable* params =
                createParams == ZdbColumns::NOT_FOUND ? nullptr : cursor->Variable(createParams);
            // A money type with no creation parameters becomes currency. A money type that takes
            // parameters keeps its mapped numeric type.
            if (info->bMoney && (!params || params->IsNull()))
                info->eType = ZDB_TYPE_CURRENCY;
            list.push_back(std::move(info));
        }
        cursor->Move(ZDB_POS_NEXT, 1);
    }
}

// Types not listed, such as the ODBC 3 wide character and interval types, give ZDB_TYPE_OTHER.
// FillTypeList skips that type and DescribeParameter replaces it with VARCHAR(255).
ZdbDatabaseType ZdbODBCConnection::MapType(int16_t sqlType)
{
    switch (sqlType) {
    case SQL_BIT: return ZDB_TYPE_BIT;
    case SQL_TINYINT: return ZDB_TYPE_TINYINT;
    case SQL_BIGINT: return ZDB_TYPE_BIGINT;
    case SQL_LONGVARBINARY: return ZDB_TYPE_LONGVARBINARY;
    case SQL_VARBINARY: return ZDB_TYPE_VARBINARY;
    case SQL_BINARY: return ZDB_TYPE_BINARY;
    case SQL_LONGVARCHAR: return ZDB_TYPE_LONGVARCHAR;
    case SQL_CHAR: return ZDB_TYPE_CHAR;
    case SQL_NUMERIC: return ZDB_TYPE_NUMERIC;
    case SQL_DECIMAL: return ZDB_TYPE_DECIMAL;
    case SQL_INTEGER: return ZDB_TYPE_INTEGER;
    case SQL_SMALLINT: return ZDB_TYPE_SMALLINT;
    case SQL_FLOAT: return ZDB_TYPE_FLOAT;
    case SQL_REAL: return ZDB_TYPE_REAL;
    case SQL_DOUBLE: return ZDB_TYPE_DOUBLE;
    // ODBC 3 drivers name the date types by their newer numbers.
    case SQL_DATE:
    case SQL_TYPE_DATE: return ZDB_TYPE_DATE;
    case SQL_TIME:
    case SQL_TYPE_TIME: return ZDB_TYPE_TIME;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return ZDB_TYPE_TIMESTAMP;
    case SQL_VARCHAR: return ZDB_TYPE_VARCHAR;
    default: return ZDB_TYPE_OTHER;
    }
}

} // namespace qk
