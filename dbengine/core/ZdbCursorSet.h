// ZdbCursorSet: makes a cursor scrollable and updatable when its driver
// cursor is neither. It keeps, for every row read so far, the values that
// identify the row (a key set), re-reads a row by them with a generated
// SELECT and changes rows with generated INSERT, UPDATE and DELETE
// statements carrying "?" parameters, run on work cursors of the same
// connection.
//
// Generated statements (names quoted by the connection):
//   re-read  SELECT p1,p2 FROM tab WHERE k1 = ? AND k2 IS NULL
//   insert   INSERT INTO tab (c1,c2) VALUES (?,?)
//   keys     SELECT MAX (k1) FROM tab          (auto-increment keys only)
//   update   UPDATE tab SET c1 = ?,c2 = ? WHERE k1 = ?
//   delete   DELETE FROM tab WHERE k1 = ?
// A key value that is NULL is tested with IS NULL and takes no parameter.
//
// An UPDATE or DELETE must touch exactly one row: drivers report the rows a
// statement touched through ZdbCursor::SetRowCount during OpenImpl, and any
// other count than 1 is an error (status 13, SQLSTATE "01001").
//
// A statement the set cannot tie to the key of one table (two tables, an
// expression in the select list, a table without key) still scrolls: every
// value of every row read is kept, and the cursor cannot be made updatable.
#pragma once

#include "dbengine/core/ZdbCursor.h"
#include "platform/values/ZbxValues.h"

#include <memory>
#include <vector>

namespace qk {

class ZdbSqlParseNode;

class ZdbCursorSet {
public:
    explicit ZdbCursorSet(ZdbCursor& cursor);
    virtual ~ZdbCursorSet();
    ZdbCursorSet(const ZdbCursorSet&) = delete;
    ZdbCursorSet& operator=(const ZdbCursorSet&) = delete;

    // Rows can be changed through this set.
    [[nodiscard]] bool IsUpdatable() const;
    // Moves the emulated cursor; on success the cursor's result row holds
    // the row and `mode` its state (3: gone from the data source).
    bool Fetch(ZdbCursorPosition pos, long n, ZdbCursor::ZdbCursorMode& mode);
    // Fills the cursor's result row with the current record, re-reading the
    // plain columns; false when the row is gone.
    bool FetchPositioned();
    // Row changes from the cursor's result row (the edit row's copy).
    bool InsertRow();
    bool UpdateRow();
    bool DeleteRow();

    [[nodiscard]] long RecordCount() const { return static_cast<long>(m_records.size()); }
    // The quoted table name; empty when the set only scrolls.
    [[nodiscard]] const String& Table() const { return aTable; }

private:
    // One stored column: its number in the result and whether it is a key.
    struct Stored {
        uint16_t column;
        bool key;
    };
    using Record = std::vector<ZbxValues>; // one value per stored column
    struct CursorDeleter {
        void operator()(ZdbCursor* c) const { c->Delete(); }
    };
    using CursorPtr = std::unique_ptr<ZdbCursor, CursorDeleter>;

    // Finds the table and its key in the statement; false to fall back.
    bool Analyse(const ZdbSqlParseNode& statement);
    void FallBack();
    // Checks the invariants listed in ZdbCursorSet.cpp (debug and sanitizer
    // builds only).
    void CheckInvariants() const;
    // Builds and prepares the re-read SELECT; `record` decides which keys
    // are tested with IS NULL (none when null).
    bool PrepareCursor(const Record* record);
    // The key condition of `record`; false when it is empty.
    bool AppendWhere(String& sql, const Record& record) const;
    [[nodiscard]] String Quote(uint16_t column) const;

    bool ReadUpTo(long target);
    [[nodiscard]] Record PutRow(const ZdbRow& row) const;
    void GetRow(const Record& record, ZdbRow& row) const;

    // Runs `sql` on a new work cursor with the parameters given as (column,
    // value) pairs; `touched` gets the rows the driver reported (-1 when it
    // reported none). The cursor is returned open, or null after a failure
    // (status copied into the cursor).
    CursorPtr Run(const String& sql, const std::vector<std::pair<uint16_t, ZbxValues>>& params,
                  long& touched);
    bool CheckTouched(long touched);
    // Modified columns of the result row, with their values.
    std::vector<std::pair<uint16_t, ZbxValues>> ModifiedValues() const;
    // The non-NULL key values of `record`, as parameters.
    std::vector<std::pair<uint16_t, ZbxValues>> KeyValues(const Record& record) const;

    ZdbCursor& m_cursor;
    ZdbColumnsRef m_columns;       // the cursor's result columns
    CursorPtr pPositionCursor;     // re-reads the plain columns; null when not needed
    String aTable;                 // quoted table name
    std::vector<Stored> m_stored;  // columns each record holds, in result order
    std::vector<uint16_t> m_plain; // columns re-read from the data source
    std::vector<Record> m_records;
    std::vector<ZdbCursor::ZdbCursorMode> m_modes; // row state as first read
    bool m_allRead = false;
    long nCurrent = -1; // -1 before the first record
};

} // namespace qk
