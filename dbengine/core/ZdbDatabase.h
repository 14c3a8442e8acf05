// ZdbDatabase: the public, reference-counted handle of one database
// document. Hosts get handles from the environment (GetDatabase,
// OpenDatabase), which hands them out with one reference taken for the
// caller; the caller gives it back with ReleaseReference().
#pragma once

#include "dbengine/base/ZdbTypes.h"
#include "dbengine/core/ZdbConnection.h"
#include "platform/numberformat/QkNumberFormatter.h"
#include "platform/tools/Export.h"
#include "platform/tools/QkRefBase.h"
#include "platform/tools/String.h"

#include <memory>

namespace qk {

class QkStorageStream;
class ZdbCursor;
class ZdbDatabaseImpl;
class ZdbQuery;
class ZdbStatus;
class ZdbStorage;
class ZdbTable;

class QK_EXPORT ZdbDatabase : public QkRefBase {
public:
    using TypeToken = long (*)();

    ZdbDatabase();
    ~ZdbDatabase() override;
    ZdbDatabase(const ZdbDatabase&) = delete;
    ZdbDatabase& operator=(const ZdbDatabase&) = delete;

    // Type identity for handle classes a host derives (aCreateDatabaseLink).
    static long CreateType();
    static TypeToken StaticType() { return &CreateType; }
    [[nodiscard]] virtual TypeToken Type() const { return StaticType(); }
    [[nodiscard]] virtual bool IsA(TypeToken t) const { return IsOf(t); }
    [[nodiscard]] static bool IsOf(TypeToken t) { return t == StaticType(); }

    virtual bool Load(const String& name);
    virtual bool Create(const String& name, const String& title, const String& connect);
    [[nodiscard]] virtual const ZdbStatus& Status() const;
    virtual bool Open(const String& name);
    virtual bool Open();
    [[nodiscard]] virtual bool IsOpen() const;
    virtual bool Close();
    virtual bool Drop();
    virtual bool Rename(const String& newName);
    virtual bool AlterTitle(const String& title);
    virtual bool AlterConnection(const String& connect);
    virtual bool Actualize(DBObject kind);
    [[nodiscard]] virtual bool HasObject(DBObject kind, const String& name) const;
    virtual String GetUniqueName(DBObject kind, const String& base);
    virtual bool IsUniqueName(DBObject kind, const String& name);
    virtual ZdbQuery* CreateQuery();
    virtual ZdbQuery* OpenQuery(const String& name);
    virtual bool GetQueryName(String& name, bool first);
    virtual ZdbTable* CreateTable();
    virtual ZdbTable* OpenTable(const String& name);
    virtual bool GetTableName(String& name, bool first);
    [[nodiscard]] virtual String GetFullTableName(const String& name) const;
    virtual bool GetFormName(String& name, bool first);
    virtual bool GetReportName(String& name, bool first);
    virtual ZdbCursor* CreateCursor(ZdbCursorObject object, ZdbCursorType type, uint16_t options);
    virtual ZdbCursor* OpenCursor(const String& name, ZdbCursorType type, uint16_t options);
    [[nodiscard]] virtual const String& Name() const;
    [[nodiscard]] virtual const String& ConnectStr() const;
    [[nodiscard]] virtual const String& Title() const;
    [[nodiscard]] virtual ZdbConnection* Connection() const;
    [[nodiscard]] virtual bool IsReadOnly() const;
    // Drop one reference; at 0 the handle is deleted. The first answers the
    // handle (null once deleted), the second the references left.
    virtual ZdbDatabase* ReleaseReference();
    virtual uint32_t ReleaseRef();
    // The document's number formatter; AlterFormatter stores its settings.
    [[nodiscard]] virtual QkNumberFormatter& GetFormatter();

    // Storage access for hosts (forms, reports, per-table content).
    ZdbStorage* OpenStorage(DBObject kind, bool readOnly);
    bool ReleaseStorage(DBObject kind, bool commit);
    QkRef<QkStorageStream> OpenStream(ZdbStorage& storage, const String& name, uint16_t mode);
    QkRef<QkStorageStream> OpenContent(ZdbStorage& storage, uint16_t mode);
    bool RenameStorage(const String& oldName, const String& newName, DBObject kind);
    bool RemoveStorage(const String& name, DBObject kind);
    // Writes the formatter's settings into the document (stream "Format").
    bool AlterFormatter();

    [[nodiscard]] ZdbDatabaseImpl& Impl() const { return *m_impl; }

private:
    std::unique_ptr<ZdbDatabaseImpl> m_impl;
};

} // namespace qk
