// ZdbDBFConnection: capabilities, limits, types and COMPRESS of the dBase
// driver.
#include "dbengine/drivers/dbf/ZdbDBFConnection.h"

#include "dbengine/base/ZdbCapabilities.h"
#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/ZdbEnvironment.h"
#include "dbengine/drivers/dbf/ZdbDBFTable.h"

namespace qk {

namespace {

// Factory that Register hands to the environment; each call builds a new DBF connection from the
// connect string and the database.
ZdbConnection* MakeConnection(const String& connect, const ZdbDatabaseImpl* database)
{
    return new ZdbDBFConnection(connect, database);
}

} // namespace

// The base file connection gets "dbf" as the extension of this driver's tables.
ZdbDBFConnection::ZdbDBFConnection(const String& connect, const ZdbDatabaseImpl* database)
    : ZdbFILEConnection(connect, "dbf", database)
{
    m_status.aSource = "Zdb DBF Driver";
}

ZdbDBFConnection::~ZdbDBFConnection() = default;

void ZdbDBFConnection::Register(ZdbEnvironment& environment)
{
    // Ties the driver name "DBF" to MakeConnection, so the environment builds this connection for
    // that name.
    environment.RegisterDriver("DBF", &MakeConnection);
}

bool ZdbDBFConnection::IsCapable(ZdbCapability capability) const
{
    // The listed capabilities answer true here; every other one falls through to ZdbConnection, so
    // this driver only adds capabilities and never withdraws any.
    switch (capability) {
    case ZDB_CAP_0:
    case ZDB_CAP_ALTER_COLUMNS:
    case ZDB_CAP_INDEX_INFO:
    case ZDB_CAP_POSITIONED_CHANGE:
    case ZDB_CAP_7:
    case ZDB_CAP_BOOKMARKS:
    case ZDB_CAP_10:
    case ZDB_CAP_MOVE_NEXT:
    case ZDB_CAP_MOVE_PRIOR:
    case ZDB_CAP_MOVE_FIRST:
    case ZDB_CAP_MOVE_LAST:
    case ZDB_CAP_MOVE_RELATIVE:
    case ZDB_CAP_MOVE_ABSOLUTE:
    case ZDB_CAP_READ_UNCOMMITTED:
    case ZDB_CAP_34: return true;
    default: return ZdbConnection::IsCapable(capability);
    }
}

long ZdbDBFConnection::GetDatabaseLimits(ZdbDatabaseLimit limit) const
{
    // A table-name limit is 8 unless NoFileNameLimit() holds, when it is 0; an index key holds at
    // most one column and 118 bytes; any limit not listed answers 0.
    switch (limit) {
    case ZDB_LIMIT_CHAR_VALUE: return 254;
    case ZDB_LIMIT_COLUMN_NAME: return 10;
    case ZDB_LIMIT_TABLE_COLUMNS: return 128;
    case ZDB_LIMIT_TABLE_NAME:
    case ZDB_LIMIT_TABLE_NAME_7: return NoFileNameLimit() ? 0 : 8;
    case ZDB_LIMIT_INDEX_KEY: return 118;
    case ZDB_LIMIT_INDEX_COLUMNS: return 1;
    default: return 0;
    }
}

ZdbTable* ZdbDBFConnection::CreateTable()
{
    // Tables can be made only on an open connection; otherwise a sequence error is set and nullptr
    // returned. Compress depends on this, which is why OpenImpl sets bOpen around its call.
    if (!bOpen) {
        m_status.SetSequenceError();
        return nullptr;
    }
    return new ZdbDBFTable(*this);
}

bool ZdbDBFConnection::OpenImpl()
{
    // With no CHARSET option the set defaults to IBM PC 437; this runs before the base OpenImpl so
    // the base opens with it.
    if (m_parser.OptionString("CHARSET").empty())
        eCharSet = CHARSET_IBMPC_437;
    if (!ZdbFILEConnection::OpenImpl())
        return false;
    // A failed compression does not fail the open: OpenImpl still returns true, and failures show
    // only as the warning Compress leaves in m_status.
    if (m_parser.OptionBool("COMPRESS")) {
        // Tables are made only on an open connection.
        bOpen = true;
        Compress();
        bOpen = false;
    }
    return true;
}

void ZdbDBFConnection::Compress()
{
    ZdbEnvironment& env = Environment();
    // aBeginLink and aEndLink bracket the whole loop, each called once with this connection.
    env.aBeginLink.Call(this);
    String failed;
    String name;
    String remarks;
    // GetTableName starts the enumeration when first is true and continues it while first is
    // false; the loop ends when it returns false.
    for (bool first = true; GetTableName(name, remarks, first, ZDB_TABLES); first = false) {
        ZdbTable* table = CreateTable();
        if (!table)
            break;
        auto* dbf = static_cast<ZdbDBFTable*>(table);
        // A table that fails to open or to compress adds its name and a ";" to failed; for example
        // tables A and C failing give "A;C;".
        if (!dbf->Open(name, String()) || !dbf->Compress())
            failed += name + ";";
        // Each table object is released with Delete before the next name is read, whether it
        // succeeded or not.
        table->Delete();
    }
    if (!failed.empty()) {
        // Drops the trailing separator, so "A;C;" becomes "A;C" before it replaces "#" in the
        // message text.
        failed.pop_back();
        String text = ZdbResId(ZDB_TEXT_NOT_COMPRESSED);
        text.SearchAndReplace("#", failed);
        // The outcome is SUCCESS_WITH_INFO with state "01000", a warning rather than an error.
        m_status.Set(ZDB_SUCCESS_WITH_INFO, "01000", ZdbStatus::CreateErrorMessage(text.c_str()), 0,
                     String());
    }
    env.aEndLink.Call(this);
}

void ZdbDBFConnection::FillTypeList(ZdbTypeInfoList& list)
{
    struct Entry {
        const char* name;
        ZdbDatabaseType type;
        long precision;
        uint8_t scale;
    };
    // Precision is the largest size reported for a type; scale is its largest decimal count, for
    // example DECIMAL allows up to 20 digits with at most 15 after the point.
    static const Entry ENTRIES[] = {
        {"CHAR", ZDB_TYPE_CHAR, 254, 0},
        {"VARCHAR", ZDB_TYPE_VARCHAR, 255, 0},
        {"LONGVARCHAR", ZDB_TYPE_LONGVARCHAR, 65535, 0},
        {"BOOL", ZDB_TYPE_BIT, 1, 0},
        {"DATE", ZDB_TYPE_DATE, 10, 0},
        {"DECIMAL", ZDB_TYPE_DECIMAL, 20, 15},
        {"NUMERIC", ZDB_TYPE_NUMERIC, 20, 20},
    };
    for (const Entry& e : ENTRIES) {
        auto info = std::make_unique<ZdbTypeInfo>();
        info->eType = e.type;
        info->aName = e.name;
        info->nPrecision = e.precision;
        info->nMaxScale = e.scale;
        // Every listed type is reported as nullable.
        info->bNullable = true;
        list.push_back(std::move(info));
    }
}

} // namespace qk
