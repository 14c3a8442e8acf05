// ZdbTable: the table base.
//
// Invariants: the table is on its connection's list from construction to
// Delete(); xStoredColumns holds only the bookmark column while the table
// does not exist in the data source yet; every index on aIndexes is alive.
#include "dbengine/core/ZdbTable.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbDatabaseImpl.h"
#include "dbengine/core/ZdbIndex.h"

#include <algorithm>

namespace qk {

ZdbTable::ZdbTable(ZdbConnection& connection)
    : rConnection(connection), xColumns(std::make_shared<ZdbColumns>()),
      xStoredColumns(std::make_shared<ZdbColumns>())
{
    rConnection.RegisterTable(this);
}

ZdbTable::~ZdbTable() = default;

void ZdbTable::SetNames(const String& name, const String& catalog)
{
    String rest = name;
    const char sep = rConnection.GetCatalogSeparator();
    if (!catalog.empty()) {
        aCatalog = catalog;
    } else if (rConnection.IsCapable(21)) {
        if (sep != '.' && rest.GetTokenCount(sep) == 2) {
            aCatalog = rest.GetToken(0, sep);
            rest = rest.GetToken(1, sep);
        } else if (sep == '.' && !rConnection.IsCapable(18) && rest.GetTokenCount('.') == 2) {
            aCatalog = rest.GetToken(0, '.');
            rest = rest.GetToken(1, '.');
        } else if (sep == '.' && rConnection.IsCapable(18) && rest.GetTokenCount('.') == 3) {
            aCatalog = rest.GetToken(0, '.');
            rest.erase(0, aCatalog.size() + 1);
        }
    }
    if (rConnection.IsCapable(18) && rest.GetTokenCount('.') == 2) {
        aOwner = rest.GetToken(0, '.');
        rest = rest.GetToken(1, '.');
    }
    aName = rest;
}

String ZdbTable::ComposeName(const String& catalog, const String& owner, const String& name) const
{
    String out;
    if (!catalog.empty()) {
        out += catalog;
        out += rConnection.GetCatalogSeparator();
    }
    if (!owner.empty())
        out += owner + ".";
    out += name;
    return out;
}

String ZdbTable::QualifiedName() const
{
    return ComposeName(aCatalog, aOwner, aName);
}

bool ZdbTable::RecordInDocument()
{
    const String name = QualifiedName();
    ZdbStorage* tables = pDatabase->OpenStorage(DBOBJECT_TABLE, false);
    bool ok = false;
    if (tables) {
        ok = static_cast<bool>(
            pDatabase->OpenStorage(*tables, name, ZdbDatabaseImpl::MODE_ELEMENT_RW, 0));
        ok = pDatabase->ReleaseStorage(DBOBJECT_TABLE, ok) && ok;
    }
    if (!ok) {
        // The table exists in the data source; only the document lacks it.
        aStatus = pDatabase->Status();
        return false;
    }
    pDatabase->Add(name, DBOBJECT_TABLE);
    return true;
}

namespace {

// A scratch table used only to split and compose names.
class NameTable : public ZdbTable {
public:
    using ZdbTable::ZdbTable;
    bool Cancel() override { return false; }
    void Split(const String& name, const String& catalog) { SetNames(name, catalog); }
    void Fill(const ZdbConnection& c)
    {
        if (aCatalog.empty() && c.IsCapable(21))
            aCatalog = c.GetDatabaseName();
        if (aOwner.empty() && c.IsCapable(18))
            aOwner = c.GetOwner();
    }

protected:
    bool OpenImpl() override { return false; }
};

} // namespace

String ZdbTable::GetFullName(ZdbConnection& connection, const String& name, const String& catalog)
{
    NameTable* t = new NameTable(connection);
    t->Split(name, catalog);
    t->Fill(connection);
    const String out = t->QualifiedName();
    t->Delete();
    return out;
}

bool ZdbTable::CheckNameLength(const String& name)
{
    const long limit = rConnection.GetDatabaseLimits(5);
    if (limit != 0 && static_cast<long>(name.size()) > limit) {
        String text = ZdbResId(10040);
        text.SearchAndReplace("%", String::CreateFromInt64(limit));
        aStatus.Set(ZDB_ERROR, "01000", ZdbStatus::CreateErrorMessage(text.c_str()), 0, String());
        return false;
    }
    return true;
}

bool ZdbTable::Create(const String& name, const String& catalog)
{
    if (bOpen) {
        aStatus.SetSequenceError();
        return false;
    }
    if (!CheckNameLength(name))
        return false;
    aStatus.eCode = ZDB_SUCCESS;
    SetNames(name, catalog);
    // An owner written in the name is kept; only a missing one is filled.
    if (aOwner.empty() && (rConnection.IsCapable(19) || rConnection.IsCapable(18)))
        aOwner = rConnection.GetOwner();
    if (aCatalog.empty() && (rConnection.IsCapable(22) || rConnection.IsCapable(21)))
        aCatalog = rConnection.GetDatabaseName();
    xColumns = std::make_shared<ZdbColumns>();
    xStoredColumns = std::make_shared<ZdbColumns>();
    bOpen = true;
    return true;
}

bool ZdbTable::Open(const String& name, const String& catalog)
{
    SetNames(name, catalog);
    return Open();
}

bool ZdbTable::Open()
{
    if (bOpen) {
        aStatus.SetSequenceError();
        return false;
    }
    aStatus.eCode = ZDB_SUCCESS;
    if (pDatabase && !pDatabase->HasObject(DBOBJECT_TABLE, QualifiedName())) {
        aStatus.IsFileError(ERRCODE_IO_NOTEXISTS, ZDB_FILE_TABLE, QualifiedName());
        return false;
    }
    xColumns = std::make_shared<ZdbColumns>();
    xStoredColumns = std::make_shared<ZdbColumns>();
    ZdbEnvironment& env = rConnection.Environment();
    env.aBeginLink.Call(this);
    bOpen = OpenImpl();
    env.aEndLink.Call(this);
    return bOpen;
}

bool ZdbTable::Close()
{
    if (!bOpen)
        return true;
    CloseImpl();
    while (!aIndexes.empty())
        aIndexes.back()->Delete();
    bOpen = false;
    xColumns = std::make_shared<ZdbColumns>();
    xStoredColumns = std::make_shared<ZdbColumns>();
    aStatus.eCode = ZDB_SUCCESS;
    return true;
}

void ZdbTable::Delete()
{
    if (bOpen)
        Close();
    rConnection.UnregisterTable(this);
    delete this;
}

bool ZdbTable::Update()
{
    aStatus.eCode = ZDB_SUCCESS;
    bool result = true;
    ZdbEnvironment& env = rConnection.Environment();
    env.aBeginLink.Call(this);
    if (xStoredColumns->Count() > 1) {
        if (!xColumns->Compare(*xStoredColumns, ZDB_COLUMN_NULLABLE | ZDB_COLUMN_AUTOINCREMENT)) {
            if (AlterImpl())
                xStoredColumns = std::make_shared<ZdbColumns>(*xColumns);
            else
                result = false;
        }
    } else {
        if (CreateImpl()) {
            xStoredColumns = std::make_shared<ZdbColumns>(*xColumns);
            if (pDatabase)
                result = RecordInDocument();
        } else {
            result = false;
        }
    }
    env.aEndLink.Call(this);
    return result;
}

bool ZdbTable::Rename(const String& newName)
{
    aStatus.eCode = ZDB_SUCCESS;
    if (!bOpen) {
        aStatus.SetSequenceError();
        return false;
    }
    if (newName == aName)
        return true;
    if (!CheckNameLength(newName))
        return false;
    ZdbEnvironment& env = rConnection.Environment();
    env.aBeginLink.Call(this);
    String last = newName;
    const size_t tokens = newName.GetTokenCount('.');
    if (tokens == 3)
        last = newName.GetToken(2, '.');
    else if (tokens == 2)
        last = newName.GetToken(1, '.');
    if (pDatabase) {
        const String wanted = tokens > 1 ? newName : ComposeName(aCatalog, aOwner, newName);
        if (!pDatabase->IsUniqueName(DBOBJECT_TABLE, wanted)) {
            aStatus.IsFileError(ERRCODE_IO_ALREADYEXISTS, ZDB_FILE_TABLE, wanted);
            env.aEndLink.Call(this);
            return false;
        }
    }
    const String oldName = QualifiedName();
    if (RenameImpl(last) && StatusOk()) {
        aName = newName;
        if (pDatabase && !pDatabase->RenameStorage(oldName, QualifiedName(), DBOBJECT_TABLE))
            aStatus = pDatabase->Status();
    }
    env.aEndLink.Call(this);
    return StatusOk();
}

bool ZdbTable::Drop()
{
    if (!bOpen) {
        aStatus.SetSequenceError();
        return false;
    }
    aStatus.eCode = ZDB_SUCCESS;
    ZdbEnvironment& env = rConnection.Environment();
    env.aBeginLink.Call(this);
    const bool ok = DropImpl();
    if (ok && pDatabase && !pDatabase->RemoveStorage(QualifiedName(), DBOBJECT_TABLE))
        aStatus = pDatabase->Status();
    env.aEndLink.Call(this);
    return ok;
}

bool ZdbTable::Drop(const String& name, const String& catalog)
{
    if (bOpen) {
        aStatus.SetSequenceError();
        return false;
    }
    SetNames(name, catalog);
    if (!Open())
        return false;
    return Drop();
}

bool ZdbTable::GetIndexName(String&, bool)
{
    return false;
}
long ZdbTable::MaxColumnsInIndex() const
{
    return 0;
}
ZdbIndex* ZdbTable::CreateIndex()
{
    return nullptr;
}
bool ZdbTable::CreateImpl()
{
    return false;
}
bool ZdbTable::AlterImpl()
{
    return false;
}
bool ZdbTable::RenameImpl(const String&)
{
    return false;
}
bool ZdbTable::DropImpl()
{
    return false;
}
void ZdbTable::CloseImpl() {}

const ZdbTypeInfo* ZdbTable::GetColumnTypeInfo(const ZdbColumn& column) const
{
    for (const auto& info : rConnection.GetTypeInfo()) {
        const bool nullOk = info->bNullable || !column.IsNullable();
        if (column.GetFlags() & ZDB_COLUMN_AUTOINCREMENT) {
            if (info->eType == column.GetType() && info->bAutoIncrement)
                return info.get();
            continue;
        }
        if (info->eType == column.GetType() &&
            (info->nPrecision == 0 || info->nPrecision >= column.GetLength()) &&
            (info->nMaxScale == 0 || info->nMaxScale >= column.GetScale()) && nullOk)
            return info.get();
        if (column.GetType() == ZDB_TYPE_CURRENCY && info->bMoney && nullOk)
            return info.get();
    }
    return nullptr;
}

const ZdbTypeInfo* ZdbTable::GetColumnTypeInfo(const String& typeName) const
{
    for (const auto& info : rConnection.GetTypeInfo())
        if (info->aName == typeName)
            return info.get();
    return nullptr;
}

void ZdbTable::RegisterIndex(ZdbIndex* index)
{
    aIndexes.push_back(index);
}

void ZdbTable::UnregisterIndex(ZdbIndex* index)
{
    aIndexes.erase(std::remove(aIndexes.begin(), aIndexes.end(), index), aIndexes.end());
}

} // namespace qk
