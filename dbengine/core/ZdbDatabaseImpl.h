// ZdbDatabaseImpl: the working part of a database document: loading,
// creating, opening (connection and catalog), the storage transactions that
// guard every read and write of the file, the catalog name lists, and the
// cursors, tables and stored queries of the catalog.
#pragma once

#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbEnvironmentRef.h"
#include "dbengine/core/ZdbHashString.h"
#include "dbengine/core/ZdbObj.h"
#include "dbengine/core/ZdbStorage.h"
#include "platform/numberformat/QkNumberFormatter.h"
#include "platform/tools/Export.h"
#include "platform/tools/QkFileStream.h"

#include <memory>
#include <vector>

namespace qk {

class QkStorageStream;
class ZdbCursor;
class ZdbDatabase;
class ZdbQuery;
class ZdbTable;

class QK_EXPORT ZdbDatabaseImpl : public ZdbObj {
public:
    // Stream mode bits used on the document's storages.
    static constexpr uint16_t MODE_WRITE_TRANS = 0x807;     // read, write, no-create, deny-all
    static constexpr uint16_t MODE_READ_TRANS = 0x105;      // read, no-create, deny-none
    static constexpr uint16_t MODE_CREATE = 0x103;          // read, write, deny-none
    static constexpr uint16_t MODE_NEW_ELEMENT = 0x802;     // write, deny-all
    static constexpr uint16_t MODE_ELEMENT_RW = 0x803;      // read, write, deny-all
    static constexpr uint16_t MODE_ELEMENT_REWRITE = 0x80B; // read, write, truncate, deny-all
    static constexpr uint16_t MODE_ELEMENT_READ = 0x101;    // read, deny-none
    // How long a waiting transaction retries a locked document.
    static constexpr int LOCK_WAIT_SECONDS = 25;

    // `handle` is the public handle links are called with (may be null).
    explicit ZdbDatabaseImpl(ZdbDatabase* handle);
    ~ZdbDatabaseImpl() override;

    bool Open() override;
    bool Close() override;
    // Does nothing: the handle owns the object.
    void Delete() override;
    virtual bool Open(const String& name);

    bool Load(const String& name);
    bool Create(const String& name, const String& title, const String& connect);
    bool Drop();
    bool Drop(const String& name);
    bool Rename(const String& newName);
    bool AlterTitle(const String& title);
    bool AlterConnection(const String& connect);
    bool AlterFormatter();

    ZdbCursor* CreateCursor(ZdbCursorObject object, ZdbCursorType type, uint16_t options);
    ZdbCursor* OpenCursor(const String& name, ZdbCursorType type, uint16_t options);
    ZdbTable* CreateTable();
    ZdbTable* OpenTable(const String& name);
    [[nodiscard]] String GetFullTableName(const String& name) const;
    ZdbQuery* CreateQuery();
    ZdbQuery* OpenQuery(const String& name);

    bool GetTableName(String& name, bool first) const { return aTableNames.Next(name, first); }
    bool GetQueryName(String& name, bool first) const { return aQueryNames.Next(name, first); }
    bool GetFormName(String& name, bool first) const { return aFormNames.Next(name, first); }
    bool GetReportName(String& name, bool first) const { return aReportNames.Next(name, first); }

    [[nodiscard]] bool HasObject(DBObject kind, const String& name) const;
    bool IsUniqueName(DBObject kind, const String& name);
    String GetUniqueName(DBObject kind, const String& base);
    bool Actualize(DBObject kind);
    // Catalog list upkeep: tables and queries only.
    void Add(const String& name, DBObject kind);
    void Drop(const String& name, DBObject kind);

    // Synchronises the table catalog with `tables` (names separated by
    // character 11) or, when null, with what the connection lists.
    bool UpdateTables(const String* tables);
    void UpdateTableStorage(const String& table);
    void AdjustConnectStr(bool read);
    bool BeginTrans(bool write, bool wait);
    bool EndTrans(bool commit);
    bool ReadList(DBObject kind);

    // Storage access for the catalog kinds: the first open of a kind begins
    // a transaction; the last release ends it.
    ZdbStorage* OpenStorage(DBObject kind, bool readOnly);
    bool ReleaseStorage(DBObject kind, bool commit);
    QkRef<ZdbStorage> OpenStorage(ZdbStorage& parent, const String& name, uint16_t mode,
                                  uint16_t storageMode);
    QkRef<QkStorageStream> OpenStream(ZdbStorage& storage, const String& name, uint16_t mode);
    QkRef<QkStorageStream> OpenContent(ZdbStorage& storage, uint16_t mode);
    bool RenameStorage(const String& oldName, const String& newName, DBObject kind);
    bool RemoveStorage(const String& name, DBObject kind);

    bool Read(QkStream& stream, String& text);
    bool Write(QkStream& stream, const String& text);
    bool ReadDocInfo(QkStream* stream);
    bool WriteDocInfo(QkStream& stream);

    [[nodiscard]] const String& Name() const { return aName; }
    [[nodiscard]] const String& ConnectStr() const { return aConnectStr; }
    [[nodiscard]] const String& Title() const { return aTitle; }
    [[nodiscard]] ZdbConnection* Connection() const { return pConnection; }
    [[nodiscard]] bool IsReadOnly() const { return bReadOnly; }
    [[nodiscard]] bool IsLoaded() const { return bLoaded; }
    [[nodiscard]] QkNumberFormatter& GetFormatter() { return aFormatter; }
    [[nodiscard]] ZdbEnvironment& Environment() const { return *xEnvironment; }

    // Query objects made on this document register themselves.
    void RegisterQuery(ZdbQuery* query);
    void UnregisterQuery(ZdbQuery* query);

    // The document file name for `name`: full path, extension "zdb".
    static String DocumentFileName(const String& name);

private:
    struct CatalogStorage {
        QkRef<ZdbStorage> storage;
        int refs = 0;
    };

    bool LoadImpl();
    // For Load and Open: fails with a sequence error when `busy`, with a file
    // error for an empty name; otherwise clears the status and sets aName.
    bool TakeDocumentName(bool busy, const String& name);
    // For the Alter* changes: fails with a sequence error unless loaded;
    // otherwise clears the status and begins a writing transaction.
    bool BeginChange();
    void CallLinks(bool begin);
    void EndLink();
    CatalogStorage& Catalog(DBObject kind);
    ZdbHashStringList& NameList(DBObject kind);
    // The connect string as it is written into the file.
    String StoredConnectStr(const String& text) const;
    bool ListedByConnection(const String& name);
    void DisposeConnection();

    ZdbDatabase* m_handle; // not owned; may be null
    ZdbEnvironmentRef xEnvironment;
    QkFileStream aFile;                   // held open for shared reading while loaded
    QkRef<ZdbStorage> xRoot;              // only while a storage transaction runs
    CatalogStorage m_catalogs[4];         // table, query, form, report
    ZdbConnection* pConnection = nullptr; // owned; disposed of with Delete()
    QkNumberFormatter aFormatter;         // the process's language until "Format" is read
    ZdbHashStringList aTableNames;
    ZdbHashStringList aQueryNames;
    ZdbHashStringList aFormNames;
    ZdbHashStringList aReportNames;
    String aName;
    String aConnectStr;
    String aTitle;
    bool bLoaded = false;
    bool bReadOnly = false;
    bool bTableFilter = false;
    bool m_writeTrans = false;       // the running transaction may write
    int m_transDepth = 0;            // nesting of BeginTrans; 0 without xRoot
    std::vector<ZdbQuery*> aQueries; // not owned: each query deletes itself
};

} // namespace qk
