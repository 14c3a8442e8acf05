// ZdbEnvironment: the engine root.
//
// Invariants: exactly one environment exists while any ZdbEnvironmentRef
// does (it lives in application-data slot 29); the registry lists loaded
// documents without owning them; a document leaves it in its destructor.
#include "dbengine/core/ZdbEnvironment.h"

#include "dbengine/core/CommandParser.h"
#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbDatabase.h"
#include "dbengine/core/ZdbDatabaseImpl.h"
#include "dbengine/sql/ZdbSqlParseNode.h"
#include "dbengine/sql/ZdbSqlParser.h"
#include "platform/tools/DirEntry.h"

#include <algorithm>

namespace qk {

namespace {

// Null until SetBuiltinDrivers is called; it is read only by the constructor.
ZdbEnvironment::BuiltinDrivers gBuiltinDrivers = nullptr;

} // namespace

// The built-in registration runs here, so an environment made before SetBuiltinDrivers is called
// never gets those drivers.
ZdbEnvironment::ZdbEnvironment() : pSqlParser(std::make_unique<ZdbSqlParser>())
{
    if (gBuiltinDrivers)
        gBuiltinDrivers(*this);
}

void ZdbEnvironment::SetBuiltinDrivers(BuiltinDrivers registration)
{
    gBuiltinDrivers = registration;
}

ZdbEnvironment::~ZdbEnvironment()
{
    while (!m_releases.empty()) {
        auto release = std::move(m_releases.back());
        m_releases.pop_back();
        release();
    }
    // The documents are not owned, so this only forgets the pointers and deletes none of them.
    aDatabases.clear();
}

String ZdbEnvironment::GetText(uint16_t id) const
{
    return pResMgr.GetText(id);
}

void ZdbEnvironment::RegisterDriver(const String& type, DriverFactory factory, ServerLister servers)
{
    for (Driver& d : m_drivers) {
        // Because matching ignores case, registering "dbf" after "DBF" replaces the factory in
        // place and keeps the entry's position.
        if (d.type.EqualsIgnoreCase(type)) {
            d.factory = std::move(factory);
            d.servers = std::move(servers);
            return;
        }
    }
    // New types go to the end, and CreateConnection takes the first entry whose type matches.
    m_drivers.push_back({type, std::move(factory), std::move(servers)});
}

ZdbConnection* ZdbEnvironment::CreateConnection(const String& connect,
                                                const ZdbDatabaseImpl* database)
{
    aStatus.Clear();
    // The connect string is split into options at ';' and into name and value at '=', so
    // "TYP=DBF;..." gives "DBF" for TYP.
    const CommandParser parser(connect, ';', '=', true);
    const String type = parser.OptionString("TYP");
    ZdbConnection* connection = nullptr;
    for (const Driver& d : m_drivers) {
        // An empty or missing TYP matches no driver, so the result is null and aStatus stays
        // cleared.
        if (!type.empty() && d.type.EqualsIgnoreCase(type)) {
            connection = d.factory(connect, database);
            break;
        }
    }
    // A driver reports a failed construction through the connection's status. The error is copied
    // into aStatus before the object is disposed of with Delete.
    if (connection && connection->Status().eCode == ZDB_ERROR) {
        aStatus = connection->Status();
        connection->Delete();
        return nullptr;
    }
    return connection;
}

ZdbConnection* ZdbEnvironment::CreateConnection(const ZdbConnection& other)
{
    // The new connection is built from the other's option string only, with no database attached.
    return CreateConnection(other.Options(), nullptr);
}

String ZdbEnvironment::ServerTypes()
{
    aStatus.Clear();
    return String("DBF;TXT;ODBC");
}

String ZdbEnvironment::ServerNames(const String& type)
{
    aStatus.Clear();
    // A driver's own lister takes precedence. DBF and TXT without one answer "*", and any other
    // type answers "0".
    for (const Driver& d : m_drivers)
        if (d.servers && d.type.EqualsIgnoreCase(type))
            return d.servers(aStatus);
    if (type.EqualsIgnoreCase("DBF") || type.EqualsIgnoreCase("TXT"))
        return String("*");
    return String("0");
}

namespace {

// Takes one reference and gives it back: deletes a handle nobody holds.
void TakeAndDrop(ZdbDatabase* db)
{
    db->AddRef();
    db->ReleaseRef();
}

} // namespace

ZdbDatabase* ZdbEnvironment::CreateDB()
{
    // A null result from the host's link falls back to a plain handle, so this never returns null.
    if (aCreateDatabaseLink.IsSet())
        if (auto* db = reinterpret_cast<ZdbDatabase*>(aCreateDatabaseLink.Call(nullptr)))
            return db;
    return new ZdbDatabase();
}

ZdbDatabase* ZdbEnvironment::FindDB(const String& name) const
{
    // Both sides are compared as DirEntry values of the document file name, not as raw strings.
    const DirEntry wanted(ZdbDatabaseImpl::DocumentFileName(name));
    for (ZdbDatabase* db : aDatabases)
        if (DirEntry(db->Name()) == wanted)
            return db;
    return nullptr;
}

ZdbDatabase* ZdbEnvironment::LoadDB(const String& name)
{
    // An already registered handle is returned as it is, without loading the file again.
    if (ZdbDatabase* db = FindDB(name))
        return db;
    ZdbDatabase* db = CreateDB();
    if (!db->Load(name)) {
        aStatus = db->Status();
        // The failed handle was never registered and holds no reference, so dropping the borrowed
        // reference frees it.
        TakeAndDrop(db);
        return nullptr;
    }
    Register(db);
    return db;
}

ZdbDatabase* ZdbEnvironment::GetDatabase(const String& name)
{
    aStatus.Clear();
    ZdbDatabase* db = LoadDB(name);
    if (db)
        db->AddRef();
    return db;
}

ZdbDatabase* ZdbEnvironment::OpenDatabase(const String& name)
{
    aStatus.Clear();
    ZdbDatabase* db = LoadDB(name);
    if (!db)
        return nullptr;
    // A handle that is already open is not opened a second time.
    if (!db->IsOpen() && !db->Open()) {
        aStatus = db->Status();
        // For a registered handle that nobody else holds, this frees it, and its destructor takes
        // it off the registry. A handle that callers hold keeps its other references.
        TakeAndDrop(db);
        return nullptr;
    }
    db->AddRef();
    return db;
}

bool ZdbEnvironment::CreateDatabase(const String& name, const String& title, const String& connect)
{
    aStatus.Clear();
    ZdbDatabase* db = CreateDB();
    db->Create(name, title, connect);
    aStatus = db->Status();
    // The handle was never registered, so it is freed once the status has been copied.
    TakeAndDrop(db);
    return aStatus.IsOk();
}

template <typename Op> bool ZdbEnvironment::WithDatabase(const String& name, Op op)
{
    aStatus.Clear();
    ZdbDatabase* db = LoadDB(name);
    if (!db)
        return false;
    // The reference keeps the handle alive while `op` runs.
    db->AddRef();
    op(*db);
    // The status is copied before ReleaseRef, because the release can free the handle.
    aStatus = db->Status();
    db->ReleaseRef();
    return aStatus.IsOk();
}

bool ZdbEnvironment::AlterDatabase(const String& name, const String& connect)
{
    // A handle a host holds stays registered: it carries the new connect
    // string already, and a second handle for the same file would not.
    return WithDatabase(name, [&](ZdbDatabase& db) { db.AlterConnection(connect); });
}

bool ZdbEnvironment::DropDatabase(const String& name)
{
    return WithDatabase(name, [](ZdbDatabase& db) { db.Drop(); });
}

bool ZdbEnvironment::AlterDatabaseName(const String& name, const String& newName)
{
    return WithDatabase(name, [&](ZdbDatabase& db) { db.Rename(newName); });
}

bool ZdbEnvironment::AlterDatabaseTitle(const String& name, const String& title)
{
    return WithDatabase(name, [&](ZdbDatabase& db) { db.AlterTitle(title); });
}

String ZdbEnvironment::GetDatabaseConnectStr(const String& name)
{
    String connect;
    // On failure `connect` stays empty, and the reason is in aStatus.
    WithDatabase(name, [&](ZdbDatabase& db) { connect = db.ConnectStr(); });
    return connect;
}

ZdbDatabase* ZdbEnvironment::FindDB(ZdbDatabase* db) const
{
    return std::find(aDatabases.begin(), aDatabases.end(), db) != aDatabases.end() ? db : nullptr;
}

void ZdbEnvironment::Register(ZdbDatabase* db)
{
    // A pointer is listed at most once, so registering the same handle twice has no effect.
    if (!FindDB(db))
        aDatabases.push_back(db);
}

void ZdbEnvironment::Release(ZdbDatabase* db)
{
    // Removes every occurrence of the pointer. A pointer that is not listed leaves the registry
    // unchanged.
    aDatabases.erase(std::remove(aDatabases.begin(), aDatabases.end(), db), aDatabases.end());
}

} // namespace qk
