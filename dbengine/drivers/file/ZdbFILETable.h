// ZdbFILETable: base of the tables kept one per file in a file connection's
// folder: the record hooks every file driver implements (seek, fetch,
// insert, update, delete, describe) and the lock mode of the current access.
//
// Record numbers are unsigned 32-bit values chosen by the driver; value 0 of
// every fetched row holds the record's number, and SeekRow with position 6
// returns to it.
#pragma once

#include "dbengine/core/ZdbRow.h"
#include "dbengine/core/ZdbTable.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace qk {

class ZdbFILEConnection;

// Lock mode bits.
inline constexpr uint16_t ZDB_LOCK_READONLY = 1;
inline constexpr uint16_t ZDB_LOCK_DEFERFLUSH = 4;

class ZdbFILETable : public ZdbTable {
public:
    explicit ZdbFILETable(ZdbFILEConnection& connection);
    ~ZdbFILETable() override;

    bool Cancel() override;

    // Makes the table usable in `mode`; bit 4 is dropped when bit 1 is set.
    virtual bool Lock(uint16_t mode);
    virtual void Release();
    // Positions on a record: 0 next, 1 prior, 2 first, 3 last, 4 relative,
    // 5 absolute, 6 the record numbered n. Off either end: status 12.
    virtual bool SeekRow(ZdbCursorPosition position, long n) = 0;
    // Reads the positioned record into the values `row` already holds
    // (value 0 = record number); `convert` turns texts into the system set.
    virtual bool FetchRow(ZdbRow& row, const ZdbColumns& columns, bool convert) = 0;
    // The record number (value 0 of `row`) and deletion mark alone; by
    // default the row is fetched.
    virtual bool FetchMark(ZdbRow& row, const ZdbColumns& columns)
    {
        return FetchRow(row, columns, false);
    }
    // False when no record is ever marked deleted: a scan then fetches
    // the mark only for the records it takes.
    [[nodiscard]] virtual bool MarksDeleted() const { return true; }
    // The same for column `column` of `row` alone (when `row` has a value
    // for it). By default the whole row is fetched.
    virtual bool FetchValue(ZdbRow& row, uint16_t column, const ZdbColumns& columns, bool convert);
    // Number column `column` of the current record as the number FetchValue
    // would make its value (or NULL), without a row; false when the table
    // does not read numbers so (the default), and FetchValue is used.
    virtual bool FetchNumber(uint16_t column, const ZdbColumns& columns, double& value,
                             bool& isNull);
    // Text column `column` of the current record as the bytes FetchValue
    // without conversion would give its value (NULL when empty), valid until
    // the next fetch; false when the table does not read texts so (the
    // default).
    virtual bool FetchText(uint16_t column, const ZdbColumns& columns, std::string_view& text,
                           bool& isNull);
    virtual bool InsertRow(ZdbRow& row);
    virtual bool UpdateRow(const ZdbRow& newValues, ZdbRow* oldRow);
    virtual bool DeleteRow();
    // Fills the stored column list with one ZdbFILEColumn per field.
    virtual bool DescribeColumns() = 0;
    virtual void ExtDescribeColumns();
    virtual bool FileOpen(bool readOnly) = 0;
    virtual void FileClose() = 0;
    [[nodiscard]] virtual bool IsFileOpen() const = 0;
    // The positioned record's bytes as stored, for a caller that keeps them
    // to come back to the record without reading the file; empty when the
    // driver does not hand them out (the default). The caller sees the
    // record as the statement read it: it drops the bytes before changing
    // rows itself; changes made by others later are not seen through them.
    [[nodiscard]] virtual std::string_view RecordBytes() const { return {}; }
    // How many records the file held when last read (deleted ones too), for
    // choosing between reading picked records and a scan; 0 when unknown.
    [[nodiscard]] virtual uint32_t RecordCountHint() const { return 0; }
    // Positions on record `record` from bytes RecordBytes gave for it, as
    // SeekRow(ZDB_POS_BOOKMARK, record) would; the bytes stay valid while
    // the record is current. False when the driver cannot.
    virtual bool RestoreRecord(uint32_t record, std::string_view bytes);
    // True when the driver counts its records without reading them one by
    // one (CountRecords); only a driver without deleted records offers it.
    [[nodiscard]] virtual bool CountsRecords() const { return false; }
    // Counts the records forward moves from the first would reach, as
    // many as those moves would and failing where they would; `progress`
    // is called about once per thousand records. The position afterwards
    // is past the last record.
    virtual bool CountRecords(long& count, const std::function<void()>& progress);

    [[nodiscard]] uint16_t LockMode() const { return m_lockMode; }
    [[nodiscard]] ZdbFILEConnection& FileConnection() const;
    // The described columns (ZdbFILEColumn each).
    [[nodiscard]] const ZdbColumnsRef& DescribedColumns() const { return xStoredColumns; }

protected:
    bool OpenImpl() override;
    void CloseImpl() override;
    void SetNames(const String& name, const String& catalog) override;
    bool RenameImpl(const String& name) override;

    uint16_t m_lockMode = ZDB_LOCK_READONLY;
};

} // namespace qk
