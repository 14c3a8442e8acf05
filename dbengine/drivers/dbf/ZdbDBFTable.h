// ZdbDBFTable: a dBase table file with its memo file, as a file table: open
// and describe, locks, moves, record decoding and memo reading
// (ZdbDBFTable.cpp); inserts, updates, deletes and memo writing
// (ZdbDBFTableWrite.cpp); create, alter, rename, drop and compress
// (ZdbDBFTableDefine.cpp). Byte layouts: ZdbDBFHeader.h, ZdbDBFMemo.h.
//
// Files and locks:
//
//   closed --Lock(1)/FileOpen(true)--> open read-only (others read, write)
//   closed --Lock(0)/FileOpen(false)-> open read-write (others only read)
//   open   --Release/FileClose-------> closed (pending writes flushed)
//
// A table whose memo file is missing or damaged opens without it (warning
// 11); its memo columns then read as NULL and are not updatable, and a
// value written to one is refused.
//
// A table file shorter than its header says (records cut off, a record
// length that the file cannot hold) opens read-only whatever the access
// asked for, with warning 11 naming the damage; every row change is then
// refused with that text, so nothing is ever written over the damage.
//
// Reading: a forward move loads the records that follow in one block of
// about SCAN_BLOCK bytes and later moves inside it read nothing but the
// record's bytes from the block into the record buffer; a fetch decodes the
// fields of the asked-for columns there, in place. Writes of this table
// update the block's copy.
#pragma once

#include "dbengine/drivers/dbf/ZdbDBFHeader.h"
#include "dbengine/drivers/dbf/ZdbDBFMemo.h"
#include "dbengine/drivers/file/ZdbFILETable.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/QkFileStream.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qk {

class ZdbDBFConnection;
class ZdbNDXIndex;

class ZdbDBFTable : public ZdbFILETable {
public:
    // Bytes read at once by a forward move, and by a move elsewhere.
    static constexpr size_t SCAN_BLOCK = 1u << 20;
    static constexpr size_t SEEK_BLOCK = 4096;

    explicit ZdbDBFTable(ZdbDBFConnection& connection);
    ~ZdbDBFTable() override;

    bool GetIndexName(String& name, bool first) override;
    ZdbIndex* CreateIndex() override;
    bool Lock(uint16_t mode) override;
    bool SeekRow(ZdbCursorPosition position, long n) override;
    bool FetchRow(ZdbRow& row, const ZdbColumns& columns, bool convert) override;
    bool FetchValue(ZdbRow& row, uint16_t column, const ZdbColumns& columns, bool convert) override;
    bool FetchNumber(uint16_t column, const ZdbColumns& columns, double& value,
                     bool& isNull) override;
    bool InsertRow(ZdbRow& row) override;
    // Table changes; the indexes are attached again afterwards.
    bool Update() override;
    bool UpdateRow(const ZdbRow& row, ZdbRow* oldRow) override;
    bool DeleteRow() override;
    bool DescribeColumns() override;
    void ExtDescribeColumns() override;
    bool FileOpen(bool readOnly) override;
    void FileClose() override;
    [[nodiscard]] bool IsFileOpen() const override { return m_stream.IsOpen(); }
    [[nodiscard]] std::string_view RecordBytes() const override;
    [[nodiscard]] uint32_t RecordCountHint() const override { return m_header.recordCount; }
    bool RestoreRecord(uint32_t record, std::string_view bytes) override;

    bool ReadHeader();
    bool ReadMemoHeader();
    bool ReadMemo(uint32_t block, ZdbVariable& value);
    bool UpdateBuffer(const ZdbRow& row, ZdbRow* oldRow);
    bool WriteBuffer();
    bool WriteMemo(ZdbVariable& value, uint32_t& block);
    void AllocBuffer();
    // Removes the deleted records and the abandoned memo blocks.
    bool Compress();

    [[nodiscard]] uint8_t Version() const { return m_header.version; }
    [[nodiscard]] uint32_t RecordCount() const { return m_header.recordCount; }
    [[nodiscard]] int32_t MemoStyle() const { return m_memo.GetStyle(); }

protected:
    bool CreateImpl() override;
    bool AlterImpl() override;
    bool RenameImpl(const String& newName) override;
    bool DropImpl() override;

private:
    // Checks the invariants listed in ZdbDBFTable.cpp (debug and sanitizer
    // builds).
    void CheckInvariants() const;
    // Definition changes (ZdbDBFTableDefine.cpp).
    bool CreateFile(const DirEntry& file, bool& hasMemo, uint8_t& version);
    bool CreateMemoFile(const DirEntry& file, uint8_t version);
    // Writes the table anew with the definition columns, fed by `map`
    // (old column position per new column, 0 for none), through a
    // temporary table that is then put in place of this one.
    bool Rebuild(const std::vector<uint16_t>& map, bool keepDeleted);
    bool CopyRecords(ZdbDBFTable& target, const std::vector<uint16_t>& map, bool keepDeleted);
    // Flags record `record` of the open read-write file deleted.
    bool MarkDeleted(uint32_t record);
    bool SyncFiles();

    // Indexes (ZdbDBFTableIndex.cpp): the indexes the list file names,
    // attached to their columns and owned by the table.
    void AttachIndexes();
    void DetachIndexes();
    // Attaches the listed indexes anew (after an index was created or
    // dropped, or the table changed), locked as the table is.
    void ReattachIndexes();
    [[nodiscard]] bool HasIndexes() const { return !m_indexes.empty(); }
    bool LockIndexes(bool deferFlush);
    void UnLockIndexes();
    // Debug builds: m_indexes against the columns and the table's lock.
    void CheckIndexes() const;
    // The key columns of the positioned record, decoded (record number and
    // every indexed column); false with the status set on failure.
    bool IndexKeys(ZdbRow& keys);
    // Writes indexes over the rebuilt table `temp` for every index whose
    // column it still has, as "<temp base>~<index>.ndx" for the swap;
    // false with the status set when one cannot be built.
    bool BuildIndexesFor(ZdbDBFTable& temp);
    void KillTempIndexes(const DirEntry& temp);
    // The index list file.
    [[nodiscard]] std::optional<DirEntry> ListEntry() const;

    // Row changes (ZdbDBFTableWrite.cpp).
    // Decodes the keys of the encoded record into `keys` and checks each
    // unique one that differs from `before` (an update) against its index.
    bool CheckUniqueKeys(ZdbRow& keys, const ZdbRow* before);
    // Tells every index of the record's keys (`before` null: a new record).
    void ChangeKeys(const ZdbRow* before, const ZdbRow& after);
    [[nodiscard]] static bool SameKey(const ZdbVariable& a, const ZdbVariable& b);
    bool EncodeValue(const ZdbDBFField& field, const String& columnName, ZdbVariable& value);
    [[nodiscard]] ZdbVariable* ValueOf(const ZdbRow& row, uint16_t column) const;

    [[nodiscard]] ZdbDBFConnection& DBFConnection() const;
    [[nodiscard]] std::optional<DirEntry> MemoEntry(uint8_t version) const;
    // The table file, with a rebuild that a crash interrupted finished;
    // none (status set) for a name that would leave the folder.
    std::optional<DirEntry> TableEntry();
    // Status 13 for a file error of `stream`-like source (error word `e`).
    void SetFileError(ErrCode e, ZdbFileType type);
    // Status 13, "01000", text 10020 naming the file of `type`.
    void SetDamaged(ZdbFileType type);
    // Whether the open file holds every record its header counts; when not,
    // m_damage describes the shortfall.
    bool CheckExtent();
    // Status `code`, "01000", with m_damage; false.
    bool SetDamage(ZdbStatusCode code);
    // Status 13 with text `text` ("#" = column name) and SQLSTATE `state`.
    void SetColumnError(uint16_t text, const char* state, const String& column);
    // The table stream's error into the status; false.
    bool TableStreamError();
    // Writes the record count into the header (offset 4).
    bool WriteRecordCount();
    [[nodiscard]] String Text(std::string_view bytes, bool convert) const;
    // Puts record `at` (1..count) into m_record, from the block or from a
    // new block read from it on (`forward`: a large one); status set on
    // failure.
    bool LoadRecord(int64_t at, bool forward);
    // The block's copy of record `record`, or null when it holds none.
    [[nodiscard]] char* CachedRecord(int64_t record);
    // Record `record` was written from `bytes` (its first `n` bytes): the
    // block's copy follows.
    void RecordWritten(int64_t record, const char* bytes, size_t n);
    void DropBlock();
    // Puts field `f` of the current record into `v`; false on a memo error.
    bool DecodeField(const ZdbDBFField& f, ZdbVariable& v, bool convert);

    // The records read (see "Reading" above).
    std::vector<char> m_block; // records m_blockFirst.. as read from the file
    int64_t m_blockFirst = 0;
    int64_t m_blockCount = 0;
    int64_t m_held = 0; // the record m_record holds as read (0: none, or changed since)

    ZdbDBFHeader m_header;
    ZdbDBFMemo m_memo;
    QkFileStream m_stream;
    bool m_writable = false;
    String m_damage;                     // the open file's shortfall, as a status text
    bool m_foxProMemo = false;           // create the memo file as ".fpt" (binary-safe)
    bool m_countPending = false;         // deferred inserts: the header count is written on close
    uint64_t m_tableSize = 0;            // the table file's size while locked
    std::vector<char> m_record;          // record length + 1 bytes when allocated
    int64_t m_current = 0;               // 0 before the first, count + 1 after the last
    String m_indexList;                  // names not handed out yet, each with ";"
    std::vector<ZdbNDXIndex*> m_indexes; // attached to their columns, owned
    String m_otherOrderIndexes;          // indexes left out: their keys are in another text order
};

} // namespace qk
