// ZdbDatabase: the document handle; every operation forwards to the
// implementation.
//
// Invariants: the handle owns its implementation; while it is registered in
// the environment it is alive (its destructor unregisters it).
#include "dbengine/core/ZdbDatabase.h"

#include "dbengine/core/ZdbDatabaseImpl.h"
#include "platform/storage/QkStorageStream.h"

namespace qk {

// The implementation gets the handle's address, which it passes as the argument of the
// environment's begin, progress and end links.
ZdbDatabase::ZdbDatabase() : m_impl(std::make_unique<ZdbDatabaseImpl>(this)) {}

ZdbDatabase::~ZdbDatabase()
{
    // Unregistering comes first, while the handle is still whole; with no current environment
    // there is nothing to unregister.
    if (ZdbEnvironment* env = ZdbEnvironmentRef::Current())
        env->Release(this);
    // Resetting here runs the implementation's destructor, which closes the document and deletes
    // its queries, connection and storages, inside this destructor rather than after it.
    m_impl.reset();
}

// The value returned is never used: the function's address is the type token, so StaticType() is
// &CreateType and IsOf compares addresses.
long ZdbDatabase::CreateType()
{
    return 0;
}

bool ZdbDatabase::Load(const String& name)
{
    return m_impl->Load(name);
}
bool ZdbDatabase::Create(const String& name, const String& title, const String& connect)
{
    return m_impl->Create(name, title, connect);
}
const ZdbStatus& ZdbDatabase::Status() const
{
    return m_impl->Status();
}
bool ZdbDatabase::Open(const String& name)
{
    return m_impl->Open(name);
}
bool ZdbDatabase::Open()
{
    return m_impl->Open();
}
bool ZdbDatabase::IsOpen() const
{
    return m_impl->IsOpen();
}
bool ZdbDatabase::Close()
{
    return m_impl->Close();
}

// The handle leaves the environment only once the file is gone; after a failed drop it stays
// registered and usable.
bool ZdbDatabase::Drop()
{
    const bool ok = m_impl->Drop();
    if (ok)
        if (ZdbEnvironment* env = ZdbEnvironmentRef::Current())
            env->Release(this);
    return ok;
}

bool ZdbDatabase::Rename(const String& newName)
{
    return m_impl->Rename(newName);
}
bool ZdbDatabase::AlterTitle(const String& title)
{
    return m_impl->AlterTitle(title);
}
bool ZdbDatabase::AlterConnection(const String& connect)
{
    return m_impl->AlterConnection(connect);
}
bool ZdbDatabase::Actualize(DBObject kind)
{
    return m_impl->Actualize(kind);
}
bool ZdbDatabase::HasObject(DBObject kind, const String& name) const
{
    return m_impl->HasObject(kind, name);
}
String ZdbDatabase::GetUniqueName(DBObject kind, const String& base)
{
    return m_impl->GetUniqueName(kind, base);
}
bool ZdbDatabase::IsUniqueName(DBObject kind, const String& name)
{
    return m_impl->IsUniqueName(kind, name);
}
ZdbQuery* ZdbDatabase::CreateQuery()
{
    return m_impl->CreateQuery();
}
ZdbQuery* ZdbDatabase::OpenQuery(const String& name)
{
    return m_impl->OpenQuery(name);
}
bool ZdbDatabase::GetQueryName(String& name, bool first)
{
    return m_impl->GetQueryName(name, first);
}
ZdbTable* ZdbDatabase::CreateTable()
{
    return m_impl->CreateTable();
}
ZdbTable* ZdbDatabase::OpenTable(const String& name)
{
    return m_impl->OpenTable(name);
}
bool ZdbDatabase::GetTableName(String& name, bool first)
{
    return m_impl->GetTableName(name, first);
}
String ZdbDatabase::GetFullTableName(const String& name) const
{
    return m_impl->GetFullTableName(name);
}
bool ZdbDatabase::GetFormName(String& name, bool first)
{
    return m_impl->GetFormName(name, first);
}
bool ZdbDatabase::GetReportName(String& name, bool first)
{
    return m_impl->GetReportName(name, first);
}

// Creating or opening a cursor needs an open document; otherwise the implementation sets a
// sequence error and answers null.
ZdbCursor* ZdbDatabase::CreateCursor(ZdbCursorObject object, ZdbCursorType type, uint16_t options)
{
    return m_impl->CreateCursor(object, type, options);
}

ZdbCursor* ZdbDatabase::OpenCursor(const String& name, ZdbCursorType type, uint16_t options)
{
    return m_impl->OpenCursor(name, type, options);
}

const String& ZdbDatabase::Name() const
{
    return m_impl->Name();
}
const String& ZdbDatabase::ConnectStr() const
{
    return m_impl->ConnectStr();
}
const String& ZdbDatabase::Title() const
{
    return m_impl->Title();
}
ZdbConnection* ZdbDatabase::Connection() const
{
    return m_impl->Connection();
}
bool ZdbDatabase::IsReadOnly() const
{
    return m_impl->IsReadOnly();
}

// Answers this while references remain and null once the count reached 0, so the caller must stop
// using the pointer it released whenever null comes back.
ZdbDatabase* ZdbDatabase::ReleaseReference()
{
    return QkRefBase::ReleaseRef() == 0 ? nullptr : this;
}

uint32_t ZdbDatabase::ReleaseRef()
{
    return QkRefBase::ReleaseRef();
}

// Opens of one kind share a single catalog storage with a reference count; each successful call
// needs a ReleaseStorage of the same kind, and the last release commits or drops the transaction
// the first open began.
ZdbStorage* ZdbDatabase::OpenStorage(DBObject kind, bool readOnly)
{
    return m_impl->OpenStorage(kind, readOnly);
}
bool ZdbDatabase::ReleaseStorage(DBObject kind, bool commit)
{
    return m_impl->ReleaseStorage(kind, commit);
}

// A stream named "Dir", in any letter case, is refused with a file error.
QkRef<QkStorageStream> ZdbDatabase::OpenStream(ZdbStorage& storage, const String& name,
                                               uint16_t mode)
{
    return m_impl->OpenStream(storage, name, mode);
}

QkRef<QkStorageStream> ZdbDatabase::OpenContent(ZdbStorage& storage, uint16_t mode)
{
    return m_impl->OpenContent(storage, mode);
}

bool ZdbDatabase::RenameStorage(const String& oldName, const String& newName, DBObject kind)
{
    return m_impl->RenameStorage(oldName, newName, kind);
}

bool ZdbDatabase::RemoveStorage(const String& name, DBObject kind)
{
    return m_impl->RemoveStorage(name, kind);
}
QkNumberFormatter& ZdbDatabase::GetFormatter()
{
    return m_impl->GetFormatter();
}
bool ZdbDatabase::AlterFormatter()
{
    return m_impl->AlterFormatter();
}

} // namespace qk
