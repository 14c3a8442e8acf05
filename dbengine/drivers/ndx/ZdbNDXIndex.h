// ZdbNDXIndex: the index over one column of a dBase table, kept in one NDX
// file in the table's folder and named in the table's index list file.
//
// Lifecycle: made by the table (CreateIndex, or when it attaches the listed
// indexes); then opened (Open(name): header and key column checked, file
// closed again) or defined and created (Create(name), columns, Update(): a
// bulk load from the table's live records). The file is open from Lock to
// UnLock; between them the tree's pages stay cached. Key operations need a
// Lock(false, ...).
#pragma once

#include "dbengine/drivers/file/ZdbFILEIndex.h"
#include "dbengine/drivers/ndx/ZdbNDXTree.h"
#include "platform/tools/DirEntry.h"

#include <functional>
#include <optional>

namespace qk {

class ZdbFILEColumn;

class ZdbNDXIndex : public ZdbFILEIndex {
public:
    explicit ZdbNDXIndex(ZdbFILETable& table);
    ~ZdbNDXIndex() override;
    using ZdbIndex::Delete;
    using ZdbIndex::Update;

    // Keys are values as the table gives them with texts converted to the
    // system character set (the table's row changes).
    bool Insert(uint32_t record, const ZdbVariable& key) override;
    bool Update(uint32_t record, const ZdbVariable& oldKey, const ZdbVariable& newKey) override;
    bool Delete(uint32_t record, const ZdbVariable& key) override;
    bool Find(uint32_t record, const ZdbVariable& key) override;
    bool Lock(bool readOnly, bool convert) override;
    void UnLock() override;
    // Makes the file readable for an iterator: an open file whose pages are
    // still current is kept (with its cache), else it is opened read-only
    // and stays open until UnLock.
    bool LockForReading();
    std::unique_ptr<ZdbFILEIndexIterator> CreateIterator(ZdbBoolOperator* op,
                                                         const ZdbOperand* operand) override;
    std::unique_ptr<ZdbFILEIndexIterator> CreateRangeIterator(ZdbBoolOperator* lowOp,
                                                              const ZdbOperand* low,
                                                              ZdbBoolOperator* highOp,
                                                              const ZdbOperand* high) override;

    // Writes every change at once (the default) or keeps changes in the
    // cache until UnLock (a series of inserts). Turning it on writes the
    // kept changes; false (status set) when they could not be written.
    bool SetAutoFlush(bool on);
    // Called after this index was created or dropped, so that the table can
    // attach or detach its own copy.
    void SetChangeHook(std::function<void()> hook) { m_changed = std::move(hook); }

    // Writes an index over column `column` of `table` into `file`, from
    // the live records, read through a table object of its own when
    // `ownReader` is set, else through `table` itself (locked read-only and
    // released). False with `status` set on failure (no file is left).
    static bool Build(ZdbFILETable& table, const ZdbColumn& column, bool unique,
                      const DirEntry& file, ZdbStatus& status, const String& indexName,
                      bool ownReader);

    [[nodiscard]] ZdbNDXTree& Tree() { return m_tree; }
    // The indexed column's type; its key is text for CHAR and VARCHAR.
    [[nodiscard]] ZdbDatabaseType KeyType() const { return m_keyType; }
    [[nodiscard]] bool IsText() const;
    // Whether the keys are in the engine's text order: false for text keys
    // that another locale's order (or another program) wrote; number keys
    // always are, and so is a tree that cannot be read (its searches
    // report it). A file this process checked or wrote before, unchanged
    // since, is answered without reading it (ZdbNDXFileMemo).
    bool KeysInEngineOrder();
    // Whether the keys hold the column's whole values (not cut shorter).
    [[nodiscard]] bool KeysWhole() const { return m_keysWhole; }
    [[nodiscard]] std::optional<DirEntry> File() const;

protected:
    bool CreateImpl() override;
    bool DropImpl() override;
    bool OpenImpl() override;

private:
    [[nodiscard]] ZdbNDXNode Node(uint32_t record, const ZdbVariable& value) const;
    // The table's index list file.
    [[nodiscard]] DirEntry WithInf() const;
    void SetIndexError(uint16_t text, const String& name);
    void SetTreeError();
    // Opens the file into the tree; the status set on failure.
    bool OpenTree(bool readOnly);
    // Closes the file; after writes to a file that was in order, the memo
    // learns it still is.
    void CloseTree();
    // File()'s path; "" when there is none (the file memo knows nothing of
    // it, and OpenTree reports why).
    [[nodiscard]] std::string FilePath() const;
    // The name of the engine's text order for this index's keys.
    [[nodiscard]] std::string OrderName() const;

    ZdbNDXTree m_tree;
    ZdbDatabaseType m_keyType = ZDB_TYPE_DOUBLE;
    bool m_keysWhole = true;
    // Locked for writing a file whose keys were known to be in the engine's
    // order (number keys always are).
    bool m_inOrderBeforeWrites = false;
    std::function<void()> m_changed;
};

} // namespace qk
