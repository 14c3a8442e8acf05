// ZdbTable: abstract base of the drivers' table objects: names, sequencing
// of create, open, update, rename and drop, and the comparison of column
// definitions.
#pragma once

#include "dbengine/core/ZdbColumns.h"
#include "dbengine/core/ZdbObj.h"
#include "dbengine/core/ZdbTypeInfo.h"
#include "platform/tools/Export.h"

#include <vector>

namespace qk {

class ZdbConnection;
class ZdbDatabaseImpl;
class ZdbIndex;

// Abstract: Cancel and OpenImpl are pure virtual, so each driver's table class must supply both
// before it can be created.
class QK_EXPORT ZdbTable : public ZdbObj {
public:
    explicit ZdbTable(ZdbConnection& connection);
    ~ZdbTable() override;

    // This Open overrides ZdbObj's, while the name-taking Open below is a new virtual with the
    // same name; a driver that overrides only one of them hides the other from calls on the
    // derived type unless a using declaration brings it back.
    bool Open() override;
    bool Close() override;
    void Delete() override;
    virtual bool Open(const String& name, const String& catalog = String());
    virtual bool Create(const String& name, const String& catalog = String());
    virtual bool Update();
    virtual bool Rename(const String& newName);
    virtual bool Drop();
    virtual bool Drop(const String& name, const String& catalog);
    virtual bool Cancel() = 0;
    virtual bool GetIndexName(String& name, bool first);
    [[nodiscard]] virtual long MaxColumnsInIndex() const;
    virtual ZdbIndex* CreateIndex();

    [[nodiscard]] String QualifiedName() const;
    // The member form asks this table for its qualified name; the static form builds one from a
    // connection, name and catalog without a table object.
    [[nodiscard]] String GetFullName() const { return QualifiedName(); }
    static String GetFullName(ZdbConnection& connection, const String& name, const String& catalog);

    [[nodiscard]] const ZdbTypeInfo* GetColumnTypeInfo(const ZdbColumn& column) const;
    [[nodiscard]] const ZdbTypeInfo* GetColumnTypeInfo(const String& typeName) const;

    [[nodiscard]] const String& GetCatalog() const { return aCatalog; }
    [[nodiscard]] const String& GetOwner() const { return aOwner; }
    [[nodiscard]] const String& GetName() const { return aName; }
    [[nodiscard]] const ZdbColumnsRef& Columns() const { return xColumns; }
    [[nodiscard]] const ZdbColumnsRef& StoredColumns() const { return xStoredColumns; }
    [[nodiscard]] ZdbConnection& Connection() const { return m_connection; }
    // A null pointer is allowed and is the initial state; this setter only stores the pointer.
    void SetDatabase(ZdbDatabaseImpl* db) { m_database = db; }

    void RegisterIndex(ZdbIndex* index);
    void UnregisterIndex(ZdbIndex* index);

protected:
    virtual bool CreateImpl();
    virtual bool AlterImpl();
    virtual bool RenameImpl(const String& name);
    virtual bool DropImpl();
    virtual bool OpenImpl() = 0;
    virtual void CloseImpl();
    virtual void SetNames(const String& name, const String& catalog);

    bool CheckNameLength(const String& name);
    [[nodiscard]] String ComposeName(const String& catalog, const String& owner,
                                     const String& name) const;
    // Gives a newly created table its storage in the document's catalog.
    bool RecordInDocument();

    // Because this is a reference member, the connection must outlive the table, and the compiler
    // deletes the implicit copy assignment, so tables cannot be assigned to one another.
    ZdbConnection& m_connection;
    String aCatalog;
    String aOwner;
    String aName;
    ZdbColumnsRef xColumns;
    ZdbColumnsRef xStoredColumns;
    ZdbDatabaseImpl* m_database = nullptr; // not owned; set for document tables
    std::vector<ZdbIndex*> aIndexes;       // each index deletes itself
};

} // namespace qk
