// ZdbFILEConnection: base of the connections whose tables are files of one
// folder: finds the folder from the connect string (DSN as a folder, a file
// in it or a name pattern; EXT; NOFILENAMELIMIT), lists the table files,
// maps table names to paths inside the folder and makes the file cursor.
#pragma once

#include "dbengine/core/ZdbConnection.h"
#include "dbengine/drivers/file/ZdbFILEKeptRows.h"
#include "dbengine/drivers/file/ZdbFILESortIndex.h"
#include "platform/tools/Dir.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/Export.h"

#include <memory>
#include <mutex>
#include <optional>

namespace qk {

class ZfxIniManager;

class ZdbFILEConnection : public ZdbConnection {
public:
    ~ZdbFILEConnection() override;

    bool GetTableName(String& name, String& remarks, bool first, ZdbTableType type) override;
    ZdbCursor* CreateCursor(ZdbCursorObject object, ZdbCursorType type, uint16_t options) override;

    // The file of table `name` inside the folder, with the table extension;
    // none for a name that is empty, absolute, holds "/", "\" or NUL, or is
    // "." or "..": table names come from SQL text and never leave the folder.
    [[nodiscard]] std::optional<DirEntry> FileEntry(const String& name) const;
    // File drivers offer no list of data sources: any folder is one.
    static String ServerNames(ZdbStatus& status);

    // The host's settings, whose path variables every DSN passes through
    // (borrowed: the host keeps them alive while installed and removes them
    // with null); without them a DSN is used as written.
    QK_EXPORT static void SetAppIniManager(const ZfxIniManager* mgr);
    [[nodiscard]] QK_EXPORT static const ZfxIniManager* AppIniManager();

    [[nodiscard]] const String& Extension() const { return m_extension; }
    [[nodiscard]] const String& DirectoryPath() const { return m_directory; }
    [[nodiscard]] bool NoFileNameLimit() const { return m_noFileNameLimit; }

    // A finished sorted read leaves its memory (sort index, kept rows'
    // blocks) here and the next one on the connection takes it, so repeated
    // sorts fill memory already in use instead of fresh pages. Null or
    // nothing when there is none.
    [[nodiscard]] std::unique_ptr<ZdbFILESortIndex> TakeSpareSortIndex();
    void PutSpareSortIndex(std::unique_ptr<ZdbFILESortIndex> index);
    // Trades blocks with the spare: `rows` ends with the larger of the two
    // (Take, then reset) or the spare does (Put).
    void TakeSpareRows(ZdbFILEKeptRows& rows);
    void PutSpareRows(ZdbFILEKeptRows& rows);

protected:
    ZdbFILEConnection(const String& connect, const char* defaultExtension,
                      const ZdbDatabaseImpl* database);

    bool SetAutoCommit(bool on) override;
    bool CommitImpl() override;
    bool RollbackImpl() override;
    bool OpenImpl() override;
    bool CloseImpl() override;
    bool CreateDatabaseImpl(const String& name, const String& options) override;
    bool DropDatabaseImpl(const String& name) override;
    bool UseDatabaseImpl(const String& name) override;

private:
    void BuildListing(const String& pattern);

    String m_extension; // without the dot; may be empty
    String m_directory; // absolute path of the folder
    std::unique_ptr<Dir> m_listing;
    size_t m_listPosition = 0;
    bool m_noFileNameLimit = false;
    std::mutex m_spareMutex; // guards the two below
    std::unique_ptr<ZdbFILESortIndex> m_spareSortIndex;
    ZdbFILEKeptRows m_spareRows;
};

} // namespace qk
