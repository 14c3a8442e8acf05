// StorageDocument: what every handle of one open root storage shares: the
// in-memory tree, the file it came from, the share lock and the transaction.
#pragma once

#include "platform/storage/ShareLock.h"
#include "platform/tools/ErrorCode.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>

namespace qk {

class StorageNode;

class StorageDocument {
public:
    // Opens `file` (see QkStorage's root constructor for the rules); null and
    // `error` set on failure. A file that reads only in part gives a
    // read-only document and the warning CompoundFile::WARN_INCOMPLETE.
    static std::shared_ptr<StorageDocument> Open(const String& file, uint16_t streamMode,
                                                 uint16_t storageMode, ErrCode& error);
    // A direct, writable document with changes writes them here; a failure
    // leaves the file as it was and can only be noted in the debug log
    // (hosts that must know commit first).
    ~StorageDocument();
    StorageDocument(const StorageDocument&) = delete;
    StorageDocument& operator=(const StorageDocument&) = delete;

    [[nodiscard]] const String& GetPath() const { return m_path; }
    [[nodiscard]] const std::shared_ptr<StorageNode>& Root() const { return m_root; }
    [[nodiscard]] bool IsWritable() const { return m_writable; }
    [[nodiscard]] bool IsTransacted() const { return m_transacted; }
    void MarkModified() { m_modified = true; }
    [[nodiscard]] bool IsModified() const { return m_modified; }

    // Writes the tree when it changed (or the file was opened truncated).
    [[nodiscard]] ErrCode Commit();
    // Transacted: back to the last committed tree. Otherwise nothing to do.
    void Revert();

    int32_t m_version = 0;

private:
    StorageDocument() = default;
    [[nodiscard]] ErrCode load();
    [[nodiscard]] ErrCode create(bool failIfThere, bool& created);
    [[nodiscard]] ErrCode save();

    String m_path;   // absolute, as the caller named it
    String m_target; // the file written: m_path with symbolic links resolved
    bool m_writable = false;
    bool m_transacted = false;
    bool m_modified = false;
    ShareLock m_lock;
    std::shared_ptr<StorageNode> m_root;
    std::shared_ptr<StorageNode> m_snapshot; // transacted: the tree as last committed
};

} // namespace qk
