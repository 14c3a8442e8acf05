// ZdbFLATConnection: options and capabilities of the text driver.
#include "dbengine/drivers/flat/ZdbFLATConnection.h"

#include "dbengine/base/ZdbCapabilities.h"
#include "dbengine/core/ZdbEnvironment.h"
#include "dbengine/drivers/flat/ZdbFLATTable.h"

#include <cctype>

namespace qk {

namespace {

// A value starting with a digit is read whole as a character code through OptionInt (DEL=9 gives
// the tab); any other non-empty value gives its first character, and an empty or absent option
// gives `fallback`.
char DelimiterOption(const CommandParser& options, const char* key, char fallback)
{
    const String& value = options.OptionString(key);
    if (!value.empty() && std::isdigit(static_cast<unsigned char>(value[0])))
        return static_cast<char>(options.OptionInt(key));
    if (!value.empty())
        return value[0];
    return fallback;
}

ZdbConnection* MakeConnection(const String& connect, const ZdbDatabaseImpl* database)
{
    return new ZdbFLATConnection(connect, database);
}

} // namespace

// The options are read once here, so the delimiters a connection reports stay fixed for its
// lifetime; DECDEL and THODEL fall back to 0, which the accessors report as none.
ZdbFLATConnection::ZdbFLATConnection(const String& connect, const ZdbDatabaseImpl* database)
    : ZdbFILEConnection(connect, "txt", database)
{
    m_status.aSource = "Zdb FLAT Driver";
    m_header = m_parser.OptionBool("HDR");
    m_fieldDelimiter = DelimiterOption(m_parser, "DEL", ';');
    m_stringDelimiter = DelimiterOption(m_parser, "STR", '"');
    m_decimalDelimiter = DelimiterOption(m_parser, "DECDEL", 0);
    m_thousandsDelimiter = DelimiterOption(m_parser, "THODEL", 0);
}

ZdbFLATConnection::~ZdbFLATConnection() = default;

void ZdbFLATConnection::Register(ZdbEnvironment& environment)
{
    // Only this factory is registered, under "TXT"; each connection it makes is a new
    // ZdbFLATConnection.
    environment.RegisterDriver("TXT", &MakeConnection);
}

// Tables are read-only (no data changes) but may be moved through freely; capabilities not listed
// here are answered by the base connection.
bool ZdbFLATConnection::IsCapable(ZdbCapability capability) const
{
    switch (capability) {
    case ZDB_CAP_CHANGE_DATA: return false;
    case ZDB_CAP_7:
    case ZDB_CAP_BOOKMARKS:
    case ZDB_CAP_10:
    case ZDB_CAP_MOVE_NEXT:
    case ZDB_CAP_MOVE_PRIOR:
    case ZDB_CAP_MOVE_FIRST:
    case ZDB_CAP_MOVE_LAST:
    case ZDB_CAP_MOVE_RELATIVE:
    case ZDB_CAP_MOVE_ABSOLUTE:
    case ZDB_CAP_READ_UNCOMMITTED: return true;
    default: return ZdbConnection::IsCapable(capability);
    }
}

ZdbTable* ZdbFLATConnection::CreateTable()
{
    // A table can only be made on an open connection; otherwise the status records a sequence
    // error and null is returned.
    if (!bOpen) {
        m_status.SetSequenceError();
        return nullptr;
    }
    return new ZdbFLATTable(*this);
}

void ZdbFLATConnection::FillTypeList(ZdbTypeInfoList& list)
{
    struct Entry {
        const char* name;
        ZdbDatabaseType type;
        long precision;
        uint8_t scale;
        bool nullable;
    };
    // Text, DECIMAL and NUMERIC entries are not nullable, while DOUBLE, INTEGER and the date and
    // time types are; entries are added to `list` in this order.
    static const Entry ENTRIES[] = {
        {"CHAR", ZDB_TYPE_CHAR, 255, 0, false},
        {"VARCHAR", ZDB_TYPE_VARCHAR, 255, 0, false},
        {"LONGVARCHAR", ZDB_TYPE_LONGVARCHAR, 65535, 0, false},
        {"DECIMAL", ZDB_TYPE_DECIMAL, 15, 15, false},
        {"NUMERIC", ZDB_TYPE_NUMERIC, 15, 15, false},
        {"DOUBLE", ZDB_TYPE_DOUBLE, 0, 0, true},
        {"INTEGER", ZDB_TYPE_INTEGER, 0, 0, true},
        {"DATE", ZDB_TYPE_DATE, 0, 0, true},
        {"DATETIME", ZDB_TYPE_TIMESTAMP, 0, 0, true},
        {"TIME", ZDB_TYPE_TIME, 0, 0, true},
    };
    for (const Entry& e : ENTRIES) {
        auto info = std::make_unique<ZdbTypeInfo>();
        info->eType = e.type;
        info->aName = e.name;
        info->nPrecision = e.precision;
        info->nMaxScale = e.scale;
        info->bNullable = e.nullable;
        list.push_back(std::move(info));
    }
}

} // namespace qk
