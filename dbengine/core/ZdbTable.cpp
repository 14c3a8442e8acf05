// ZdbTable: the table base.
//
// Invariants: the table is on its connection's list from construction to
// Delete(); xStoredColumns holds only the bookmark column while the table
// does not exist in the data source yet; every index on aIndexes is alive.
#include "dbengine/core/ZdbTable.h"

#include "dbengine/base/ZdbCapabilities.h"
#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbDatabaseImpl.h"
#include "dbengine/core/ZdbIndex.h"

#include <algorithm>

namespace qk {

// Registers the table on its connection's list, where it stays until Delete(), and starts with
// empty column sets.
ZdbTable::ZdbTable(ZdbConnection& connection)
    : m_connection(connection), xColumns(std::make_shared<ZdbColumns>()),
      xStoredColumns(std::make_shared<ZdbColumns>())
{
    m_connection.RegisterTable(this);
}

ZdbTable::~ZdbTable() = default;

// Splits a name that may carry catalog and owner into aCatalog, aOwner and aName. An explicit
// catalog skips the catalog split, but the owner split still runs.
void ZdbTable::SetNames(const String& name, const String& catalog)
{
    String rest = name;
    const char sep = m_connection.GetCatalogSeparator();
    if (!catalog.empty()) {
        aCatalog = catalog;
    } else if (m_connection.IsCapable(ZDB_CAP_CATALOG_IN_STATEMENTS)) {
        if (sep != '.' && rest.GetTokenCount(sep) == 2) {
            aCatalog = rest.GetToken(0, sep);
            rest = rest.GetToken(1, sep);
        } else if (sep == '.' && !m_connection.IsCapable(ZDB_CAP_OWNER_IN_STATEMENTS) &&
                   rest.GetTokenCount('.') == 2) {
            aCatalog = rest.GetToken(0, '.');
            rest = rest.GetToken(1, '.');
        } else if (sep == '.' && m_connection.IsCapable(ZDB_CAP_OWNER_IN_STATEMENTS) &&
                   rest.GetTokenCount('.') == 3) {
            // With '.' and owners in statements, only three parts carry a catalog. Erasing "cat."
            // leaves "own.t" for the owner split below.
            aCatalog = rest.GetToken(0, '.');
            rest.erase(0, aCatalog.size() + 1);
        }
    }
    // A name with more than two dotted parts here keeps every part in aName.
    if (m_connection.IsCapable(ZDB_CAP_OWNER_IN_STATEMENTS) && rest.GetTokenCount('.') == 2) {
        aOwner = rest.GetToken(0, '.');
        rest = rest.GetToken(1, '.');
    }
    aName = rest;
}

// Leaves empty parts out. The catalog is followed by the connection's separator and the owner by
// '.'; for example "cat", "", "t" with separator '.' give "cat.t".
String ZdbTable::ComposeName(const String& catalog, const String& owner, const String& name) const
{
    String out;
    if (!catalog.empty()) {
        out += catalog;
        out += m_connection.GetCatalogSeparator();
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

// Adds a keyed sub-storage for the table under the table group of the document, then adds the name
// to the database's object list.
bool ZdbTable::RecordInDocument()
{
    const String name = QualifiedName();
    ZdbStorage* tables = m_database->OpenStorage(DBOBJECT_TABLE, false);
    bool ok = false;
    if (tables) {
        // Only the truth of the returned value is kept, so the sub-storage is dropped before the
        // group is released.
        ok = static_cast<bool>(
            m_database->OpenStorage(*tables, name, ZdbDatabaseImpl::MODE_ELEMENT_RW, 0));
        // The group is released even after a failed open. The result holds only when both steps
        // succeeded.
        ok = m_database->ReleaseStorage(DBOBJECT_TABLE, ok) && ok;
    }
    if (!ok) {
        // The table exists in the data source; only the document lacks it.
        m_status = m_database->Status();
        return false;
    }
    // Reached only when the storage exists, so the object list never names a table the document
    // lacks.
    m_database->Add(name, DBOBJECT_TABLE);
    return true;
}

namespace {

// A scratch table used only to split and compose names.
class NameTable : public ZdbTable {
public:
    using ZdbTable::ZdbTable;
    // The scratch table can neither cancel nor open. It only exists to run SetNames and
    // QualifiedName.
    bool Cancel() override { return false; }
    void Split(const String& name, const String& catalog) { SetNames(name, catalog); }
    // Fills a missing catalog or owner from the connection, but only where the connection puts
    // that part into statements.
    void Fill(const ZdbConnection& c)
    {
        if (aCatalog.empty() && c.IsCapable(ZDB_CAP_CATALOG_IN_STATEMENTS))
            aCatalog = c.GetDatabaseName();
        if (aOwner.empty() && c.IsCapable(ZDB_CAP_OWNER_IN_STATEMENTS))
            aOwner = c.GetOwner();
    }

protected:
    bool OpenImpl() override { return false; }
};

} // namespace

// For example, with owners in statements but no catalogs, "t" becomes the connection's owner +
// ".t".
String ZdbTable::GetFullName(ZdbConnection& connection, const String& name, const String& catalog)
{
    // Made with new because Delete() ends in delete this.
    NameTable* t = new NameTable(connection);
    t->Split(name, catalog);
    t->Fill(connection);
    const String out = t->QualifiedName();
    t->Delete();
    return out;
}

// A limit of 0 means no limit. With a limit of 30, a name of 31 characters fails, and the '%' in
// the message becomes "30".
bool ZdbTable::CheckNameLength(const String& name)
{
    const long limit = m_connection.GetDatabaseLimits(ZDB_LIMIT_TABLE_NAME);
    if (limit != 0 && static_cast<long>(name.size()) > limit) {
        String text = ZdbResId(ZDB_TEXT_NAME_TOO_LONG);
        text.SearchAndReplace("%", String::CreateFromInt64(limit));
        m_status.Set(ZDB_ERROR, "01000", ZdbStatus::CreateErrorMessage(text.c_str()), 0, String());
        return false;
    }
    return true;
}

// Touches only names and columns. The table reaches the data source in Update, which creates it
// while the stored set has at most one column.
bool ZdbTable::Create(const String& name, const String& catalog)
{
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    if (!CheckNameLength(name))
        return false;
    // Cleared after the length check, so a length error stays in the status.
    m_status.Clear();
    SetNames(name, catalog);
    // An owner written in the name is kept; only a missing one is filled.
    if (aOwner.empty() && (m_connection.IsCapable(ZDB_CAP_OWNER_IN_TABLE_DEFINITIONS) ||
                           m_connection.IsCapable(ZDB_CAP_OWNER_IN_STATEMENTS)))
        aOwner = m_connection.GetOwner();
    if (aCatalog.empty() && (m_connection.IsCapable(ZDB_CAP_CATALOG_IN_TABLE_DEFINITIONS) ||
                             m_connection.IsCapable(ZDB_CAP_CATALOG_IN_STATEMENTS)))
        aCatalog = m_connection.GetDatabaseName();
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

// With a document attached, only tables it records can open; any other name fails as not existing.
bool ZdbTable::Open()
{
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.Clear();
    if (m_database && !m_database->HasObject(DBOBJECT_TABLE, QualifiedName())) {
        m_status.IsFileError(ERRCODE_IO_NOTEXISTS, ZDB_FILE_TABLE, QualifiedName());
        return false;
    }
    // Fresh sets, so that OpenImpl fills empty ones.
    xColumns = std::make_shared<ZdbColumns>();
    xStoredColumns = std::make_shared<ZdbColumns>();
    ZdbEnvironment& env = m_connection.Environment();
    // The begin and end links bracket each data-source call on every path.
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
    // The loop ends only if each index's Delete takes it off aIndexes through UnregisterIndex.
    while (!aIndexes.empty())
        aIndexes.back()->Delete();
    bOpen = false;
    xColumns = std::make_shared<ZdbColumns>();
    xStoredColumns = std::make_shared<ZdbColumns>();
    m_status.Clear();
    return true;
}

// The object is gone afterwards: it must have been made with new and must not be touched again.
void ZdbTable::Delete()
{
    if (bOpen)
        Close();
    m_connection.UnregisterTable(this);
    delete this;
}

bool ZdbTable::Update()
{
    m_status.Clear();
    bool result = true;
    ZdbEnvironment& env = m_connection.Environment();
    env.aBeginLink.Call(this);
    // More than one stored column means the table exists, so it is altered; otherwise it is
    // created.
    if (xStoredColumns->Count() > 1) {
        if (!xColumns->Compare(*xStoredColumns, ZDB_COLUMN_NULLABLE | ZDB_COLUMN_AUTOINCREMENT)) {
            // Runs only when Compare reports a difference. After success, the stored set becomes a
            // copy of the current one.
            if (AlterImpl())
                xStoredColumns = std::make_shared<ZdbColumns>(*xColumns);
            else
                result = false;
        }
    } else {
        if (CreateImpl()) {
            xStoredColumns = std::make_shared<ZdbColumns>(*xColumns);
            if (m_database)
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
    m_status.Clear();
    if (!bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    if (newName == aName)
        return true;
    if (!CheckNameLength(newName))
        return false;
    ZdbEnvironment& env = m_connection.Environment();
    env.aBeginLink.Call(this);
    String last = newName;
    // RenameImpl gets only the last part; for example "cat.own.t" passes "t".
    const size_t tokens = newName.GetTokenCount('.');
    if (tokens == 3)
        last = newName.GetToken(2, '.');
    else if (tokens == 2)
        last = newName.GetToken(1, '.');
    if (m_database) {
        // A dotted name is checked as written, a bare one under the current catalog and owner.
        const String wanted = tokens > 1 ? newName : ComposeName(aCatalog, aOwner, newName);
        if (!m_database->IsUniqueName(DBOBJECT_TABLE, wanted)) {
            m_status.IsFileError(ERRCODE_IO_ALREADYEXISTS, ZDB_FILE_TABLE, wanted);
            // Ends the bracket on this early return as well.
            env.aEndLink.Call(this);
            return false;
        }
    }
    // Taken before aName changes, as the document storage is still under the old name.
    const String oldName = QualifiedName();
    if (RenameImpl(last) && StatusOk()) {
        aName = newName;
        if (m_database && !m_database->RenameStorage(oldName, QualifiedName(), DBOBJECT_TABLE))
            m_status = m_database->Status();
    }
    env.aEndLink.Call(this);
    return StatusOk();
}

bool ZdbTable::Drop()
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.Clear();
    ZdbEnvironment& env = m_connection.Environment();
    env.aBeginLink.Call(this);
    // The result is DropImpl's. A failed document removal only leaves the database's error in the
    // status.
    const bool ok = DropImpl();
    if (ok && m_database && !m_database->RemoveStorage(QualifiedName(), DBOBJECT_TABLE))
        m_status = m_database->Status();
    env.aEndLink.Call(this);
    return ok;
}

bool ZdbTable::Drop(const String& name, const String& catalog)
{
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    // Needs a closed table; it opens it by name and drops it.
    SetNames(name, catalog);
    if (!Open())
        return false;
    return Drop();
}

// The base defaults give no index names, no indexes and failing data-source operations. A table
// kind overrides those it supports.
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

// Returns the first match in the connection's type order. A nullable column needs a nullable type,
// while a non-nullable one accepts any.
const ZdbTypeInfo* ZdbTable::GetColumnTypeInfo(const ZdbColumn& column) const
{
    for (const auto& info : m_connection.GetTypeInfo()) {
        const bool nullOk = info->bNullable || !column.IsNullable();
        if (column.GetFlags() & ZDB_COLUMN_AUTOINCREMENT) {
            // An auto-increment column takes only an auto-increment type of the same kind,
            // whatever its size or nullability.
            if (info->eType == column.GetType() && info->bAutoIncrement)
                return info.get();
            continue;
        }
        // A precision or maximum scale of 0 accepts any length or scale. For example, a length-50
        // column skips precision 40 but takes 255.
        if (info->eType == column.GetType() &&
            (info->nPrecision == 0 || info->nPrecision >= column.GetLength()) &&
            (info->nMaxScale == 0 || info->nMaxScale >= column.GetScale()) && nullOk)
            return info.get();
        // A currency column also takes any money type that fits its nullability.
        if (column.GetType() == ZDB_TYPE_CURRENCY && info->bMoney && nullOk)
            return info.get();
    }
    return nullptr;
}

// Returns the first type whose name equals typeName.
const ZdbTypeInfo* ZdbTable::GetColumnTypeInfo(const String& typeName) const
{
    for (const auto& info : m_connection.GetTypeInfo())
        if (info->aName == typeName)
            return info.get();
    return nullptr;
}

void ZdbTable::RegisterIndex(ZdbIndex* index)
{
    aIndexes.push_back(index);
}

// Removes every occurrence. A pointer that is not on the list changes nothing.
void ZdbTable::UnregisterIndex(ZdbIndex* index)
{
    aIndexes.erase(std::remove(aIndexes.begin(), aIndexes.end(), index), aIndexes.end());
}

} // namespace qk
