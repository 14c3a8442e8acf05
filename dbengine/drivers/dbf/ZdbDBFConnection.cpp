// ZdbDBFConnection: capabilities, limits, types and COMPRESS of the dBase
// driver.
#include "dbengine/drivers/dbf/ZdbDBFConnection.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/core/ZdbEnvironment.h"
#include "dbengine/drivers/dbf/ZdbDBFTable.h"

namespace qk {

namespace {

constexpr uint16_t TEXT_NOT_COMPRESSED = 10073;

ZdbConnection* MakeConnection(const String& connect, const ZdbDatabaseImpl* database)
{
    return new ZdbDBFConnection(connect, database);
}

} // namespace

ZdbDBFConnection::ZdbDBFConnection(const String& connect, const ZdbDatabaseImpl* database)
    : ZdbFILEConnection(connect, "dbf", database)
{
    m_status.aSource = "Zdb DBF Driver";
}

ZdbDBFConnection::~ZdbDBFConnection() = default;

void ZdbDBFConnection::Register(ZdbEnvironment& environment)
{
    environment.RegisterDriver("DBF", &MakeConnection);
}

bool ZdbDBFConnection::IsCapable(ZdbCapability capability) const
{
    switch (capability) {
    case 0:
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 25:
    case 34: return true;
    default: return ZdbConnection::IsCapable(capability);
    }
}

long ZdbDBFConnection::GetDatabaseLimits(ZdbDatabaseLimit limit) const
{
    switch (limit) {
    case 1: return 254;
    case 2: return 10;
    case 3: return 128;
    case 5:
    case 7: return NoFileNameLimit() ? 0 : 8;
    case 8: return 118;
    case 9: return 1;
    default: return 0;
    }
}

ZdbTable* ZdbDBFConnection::CreateTable()
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return nullptr;
    }
    return new ZdbDBFTable(*this);
}

bool ZdbDBFConnection::OpenImpl()
{
    if (m_parser.OptionString("CHARSET").empty())
        eCharSet = CHARSET_IBMPC_437;
    if (!ZdbFILEConnection::OpenImpl())
        return false;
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
    env.aBeginLink.Call(this);
    String failed;
    String name;
    String remarks;
    for (bool first = true; GetTableName(name, remarks, first, ZDB_TABLES); first = false) {
        ZdbTable* table = CreateTable();
        if (!table)
            break;
        auto* dbf = static_cast<ZdbDBFTable*>(table);
        if (!dbf->Open(name, String()) || !dbf->Compress())
            failed += name + ";";
        table->Delete();
    }
    if (!failed.empty()) {
        failed.pop_back();
        String text = ZdbResId(TEXT_NOT_COMPRESSED);
        text.SearchAndReplace("#", failed);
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
        info->bNullable = true;
        list.push_back(std::move(info));
    }
}

} // namespace qk
