// ZdbDatabase: the document handle; every operation forwards to the
// implementation.
//
// Invariants: the handle owns its implementation; while it is registered in
// the environment it is alive (its destructor unregisters it).
#include "dbengine/core/ZdbDatabase.h"

#include "dbengine/core/ZdbDatabaseImpl.h"
#include "platform/storage/QkStorageStream.h"

namespace qk {

ZdbDatabase::ZdbDatabase() : pImpl(std::make_unique<ZdbDatabaseImpl>(this)) {}

ZdbDatabase::~ZdbDatabase()
{
    if (ZdbEnvironment* env = ZdbEnvironmentRef::Current())
        env->Release(this);
    pImpl.reset();
}

long ZdbDatabase::CreateType()
{
    return 0;
}

bool ZdbDatabase::Load(const String& name)
{
    return pImpl->Load(name);
}
bool ZdbDatabase::Create(const String& name, const String& title, const String& connect)
{
    return pImpl->Create(name, title, connect);
}
const ZdbStatus& ZdbDatabase::Status() const
{
    return pImpl->Status();
}
bool ZdbDatabase::Open(const String& name)
{
    return pImpl->Open(name);
}
bool ZdbDatabase::Open()
{
    return pImpl->Open();
}
bool ZdbDatabase::IsOpen() const
{
    return pImpl->IsOpen();
}
bool ZdbDatabase::Close()
{
    return pImpl->Close();
}

bool ZdbDatabase::Drop()
{
    const bool ok = pImpl->Drop();
    if (ok)
        if (ZdbEnvironment* env = ZdbEnvironmentRef::Current())
            env->Release(this);
    return ok;
}

bool ZdbDatabase::Rename(const String& newName)
{
    return pImpl->Rename(newName);
}
bool ZdbDatabase::AlterTitle(const String& title)
{
    return pImpl->AlterTitle(title);
}
bool ZdbDatabase::AlterConnection(const String& connect)
{
    return pImpl->AlterConnection(connect);
}
bool ZdbDatabase::Actualize(DBObject kind)
{
    return pImpl->Actualize(kind);
}
bool ZdbDatabase::HasObject(DBObject kind, const String& name) const
{
    return pImpl->HasObject(kind, name);
}
String ZdbDatabase::GetUniqueName(DBObject kind, const String& base)
{
    return pImpl->GetUniqueName(kind, base);
}
bool ZdbDatabase::IsUniqueName(DBObject kind, const String& name)
{
    return pImpl->IsUniqueName(kind, name);
}
ZdbQuery* ZdbDatabase::CreateQuery()
{
    return pImpl->CreateQuery();
}
ZdbQuery* ZdbDatabase::OpenQuery(const String& name)
{
    return pImpl->OpenQuery(name);
}
bool ZdbDatabase::GetQueryName(String& name, bool first)
{
    return pImpl->GetQueryName(name, first);
}
ZdbTable* ZdbDatabase::CreateTable()
{
    return pImpl->CreateTable();
}
ZdbTable* ZdbDatabase::OpenTable(const String& name)
{
    return pImpl->OpenTable(name);
}
bool ZdbDatabase::GetTableName(String& name, bool first)
{
    return pImpl->GetTableName(name, first);
}
String ZdbDatabase::GetFullTableName(const String& name) const
{
    return pImpl->GetFullTableName(name);
}
bool ZdbDatabase::GetFormName(String& name, bool first)
{
    return pImpl->GetFormName(name, first);
}
bool ZdbDatabase::GetReportName(String& name, bool first)
{
    return pImpl->GetReportName(name, first);
}

ZdbCursor* ZdbDatabase::CreateCursor(ZdbCursorObject object, ZdbCursorType type, uint16_t options)
{
    return pImpl->CreateCursor(object, type, options);
}

ZdbCursor* ZdbDatabase::OpenCursor(const String& name, ZdbCursorType type, uint16_t options)
{
    return pImpl->OpenCursor(name, type, options);
}

const String& ZdbDatabase::Name() const
{
    return pImpl->Name();
}
const String& ZdbDatabase::ConnectStr() const
{
    return pImpl->ConnectStr();
}
const String& ZdbDatabase::Title() const
{
    return pImpl->Title();
}
ZdbConnection* ZdbDatabase::Connection() const
{
    return pImpl->Connection();
}
bool ZdbDatabase::IsReadOnly() const
{
    return pImpl->IsReadOnly();
}

ZdbDatabase* ZdbDatabase::ReleaseReference()
{
    return QkRefBase::ReleaseRef() == 0 ? nullptr : this;
}

uint32_t ZdbDatabase::ReleaseRef()
{
    return QkRefBase::ReleaseRef();
}

ZdbStorage* ZdbDatabase::OpenStorage(DBObject kind, bool readOnly)
{
    return pImpl->OpenStorage(kind, readOnly);
}
bool ZdbDatabase::ReleaseStorage(DBObject kind, bool commit)
{
    return pImpl->ReleaseStorage(kind, commit);
}

QkRef<QkStorageStream> ZdbDatabase::OpenStream(ZdbStorage& storage, const String& name,
                                               uint16_t mode)
{
    return pImpl->OpenStream(storage, name, mode);
}

QkRef<QkStorageStream> ZdbDatabase::OpenContent(ZdbStorage& storage, uint16_t mode)
{
    return pImpl->OpenContent(storage, mode);
}

bool ZdbDatabase::RenameStorage(const String& oldName, const String& newName, DBObject kind)
{
    return pImpl->RenameStorage(oldName, newName, kind);
}

bool ZdbDatabase::RemoveStorage(const String& name, DBObject kind)
{
    return pImpl->RemoveStorage(name, kind);
}
QkNumberFormatter& ZdbDatabase::GetFormatter()
{
    return pImpl->GetFormatter();
}
bool ZdbDatabase::AlterFormatter()
{
    return pImpl->AlterFormatter();
}

} // namespace qk
