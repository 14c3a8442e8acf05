// QkStorage: a compound storage, a tree of named storages and streams kept in
// one compound (OLE2) file.
//
// A root storage is opened on a file; sub-storages and streams are opened by
// element name from an open storage. While a root is open the whole tree is
// held in memory; a transacted root (STORAGE_TRANSACTED) writes it back only
// on Commit, a direct root also when its last handle goes. Writing replaces
// the file atomically, so a reader or a crash sees the old or the new file,
// never a mixture.
//
// Handles: storages and streams are reference-counted (QkRefBase); elements
// come back from OpenStorage/OpenStream as QkRef holders. Every handle (root,
// sub-storage, stream) keeps the root's tree, its transaction and its share
// lock alive; the transaction ends when the last handle of the root goes.
// Sub-storages and streams always work inside their root's transaction.
//
// Modes: the stream mode bits of QkStream.h (read, write, no-create, truncate,
// share bits) and the storage mode bits below. A root's share mode is checked
// against every other open of the same file, in this process and in others; a
// conflict answers ERRCODE_IO_LOCKVIOLATION at once. A writer that names no
// share bit denies writing to others; a reader that names none denies nothing.
//
// Errors: GetError() holds the first error of the handle (warnings, with the
// top bit set, never replace an error). A handle whose open failed keeps the
// error and refuses every operation.
//
// Threads: the handles of one root belong to one thread at a time.
//
// Element names: at most 31 UTF-16 units, no "/", "\", ":" or "!", not empty;
// names compare without regard to case. The name "\1CompObj" is reserved: it
// holds a storage's class id, clipboard format and user type name and is never
// listed.
#pragma once

#include "platform/storage/QkGlobalName.h"
#include "platform/storage/StorageMode.h"
#include "platform/tools/ErrorCode.h"
#include "platform/tools/QkRefBase.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class QkStorageStream;
class StorageDocument;
class StorageNode;

// One element of a storage listing.
struct QkStorageInfo {
    String aName;
    bool bIsStorage = false;
    uint64_t nSize = 0; // stream length in bytes; 0 for storages
};
using QkStorageInfoList = std::vector<QkStorageInfo>;

class QkStorage : public QkRefBase {
public:
    // Opens or creates the root storage on `file`. Check GetError() after.
    //  - the file exists and `storageMode` has STORAGE_FAILIFTHERE: 1027
    //  - the file is missing and `streamMode` has STREAM_NOCREATE or lacks
    //    STREAM_WRITE: 770 (796 when its folder is missing)
    //  - a write open of a write-protected file: 1287 (1304 read-only file system)
    //  - a share conflict: 1800; a file that is not a compound file: 4121
    //  - a compound file some of whose elements cannot be read (a damaged
    //    directory entry): the warning 4121 | ERRCODE_WARNING_BIT; the root
    //    opens read-only with the elements that could be read, whatever the
    //    mode asked for, so a commit never replaces the file with a part of it
    // A missing file opened for writing is created at once as an empty
    // compound file; STREAM_TRUNC starts from an empty tree.
    QkStorage(const String& file, uint16_t streamMode, uint16_t storageMode = 0);
    ~QkStorage() override;
    QkStorage(const QkStorage&) = delete;
    QkStorage& operator=(const QkStorage&) = delete;

    // True when `file` exists and reads as a compound file.
    [[nodiscard]] static bool IsStorageFile(const String& file);

    // --- state -------------------------------------------------------------
    [[nodiscard]] ErrCode GetError() const { return m_error; }
    void SetError(ErrCode e);
    void ResetError();
    // Root: the file's absolute path. Sub-storage: its element name.
    [[nodiscard]] const String& GetName() const { return m_name; }
    [[nodiscard]] bool IsRoot() const { return m_isRoot; }
    [[nodiscard]] uint16_t GetMode() const { return m_mode; }
    [[nodiscard]] bool IsTransacted() const;

    // --- class --------------------------------------------------------------
    // Kept in the storage's "\1CompObj" stream. `clipFormat` 0 = none.
    void SetClass(const QkGlobalName& classId, uint32_t clipFormat, const String& userTypeName);
    void SetClassId(const QkGlobalName& classId);
    [[nodiscard]] QkGlobalName GetClassName() const;
    [[nodiscard]] uint32_t GetFormat() const;
    [[nodiscard]] String GetUserName() const;
    // The file-format version callers attach to a root; shared by every
    // storage of the root, held in memory only. 0 until set.
    void SetVersion(int32_t version);
    [[nodiscard]] int32_t GetVersion() const;

    // --- elements -----------------------------------------------------------
    // Opens or creates an element. Never null: a failed open gives a handle
    // whose GetError() tells why (770 missing, 1027 present with
    // STORAGE_FAILIFTHERE or taken by the other kind, 1287 write access in a
    // read-only root, 3088 invalid name).
    QkRef<QkStorage> OpenStorage(const String& name, uint16_t streamMode, uint16_t storageMode = 0);
    QkRef<QkStorageStream> OpenStream(const String& name, uint16_t streamMode);

    [[nodiscard]] bool IsContained(const String& name) const;
    [[nodiscard]] bool IsStorage(const String& name) const;
    [[nodiscard]] bool IsStream(const String& name) const;
    // Every element in the storage's own order (the compound file's directory
    // order: shorter names first, then by upper-cased name).
    void FillInfoList(QkStorageInfoList& list) const;

    // Both answer false and set the error on failure (770 missing, 1027 new
    // name taken, 1287 read-only, 3088 invalid name). Handles open on a
    // removed element fail from then on.
    bool Rename(const String& oldName, const String& newName);
    bool Remove(const String& name);

    // Root: writes the tree to the file (all or nothing), direct roots too.
    // Sub-storage: true, its changes are part of the root's transaction. A
    // direct root that still has changes when its last handle goes writes
    // them then, but a failure there reaches no caller (only the debug log):
    // a host that must know whether its changes were saved commits first.
    bool Commit();
    // Transacted root: drops every change since the last commit; open
    // sub-storages and streams fail from then on. Direct or read-only root,
    // sub-storage: nothing to drop, true.
    bool Revert();

private:
    friend class QkStorageStream;
    QkStorage(std::shared_ptr<StorageDocument> doc, std::shared_ptr<StorageNode> node,
              const String& name, uint16_t mode, ErrCode error);
    [[nodiscard]] bool usable() const;
    [[nodiscard]] bool canWrite() const;
    bool fail(ErrCode e);

    std::shared_ptr<StorageDocument> m_doc; // null when the open failed
    std::shared_ptr<StorageNode> m_node;
    String m_name;
    uint16_t m_mode = 0;
    bool m_isRoot = false;
    ErrCode m_error = ERRCODE_NONE;
};

} // namespace qk
