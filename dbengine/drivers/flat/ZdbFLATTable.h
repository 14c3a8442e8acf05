// ZdbFLATTable: a delimited text file read as a table: one row per line, an
// optional header line naming the columns, column types guessed from the
// first data line. Read-only; the record number of a row is the byte offset
// at which its line starts.
//
// Text table file: lines end in "\n" (a "\r" before it is dropped; the last
// line may lack its "\n"). With HDR the first line is the header.
//   name;amount;day          <- header (HDR=1)
//   Smith;1,5;01.02.1997     <- record number 17
#pragma once

#include "dbengine/drivers/file/ZdbFILETable.h"
#include "dbengine/drivers/flat/ZdbFLATString.h"
#include "platform/numberformat/QkNumberFormatter.h"
#include "platform/tools/QkFileStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qk {

class ZdbFLATConnection;

class ZdbFLATTable : public ZdbFILETable {
public:
    // Longest line read; a longer one is refused as damaged data.
    static constexpr size_t MAX_LINE = 16u << 20;
    // Bytes read at once by a forward scan, and for a row read by bookmark.
    static constexpr size_t SCAN_BLOCK = 1u << 20;
    static constexpr size_t SEEK_BLOCK = 4096;
    // Most fields a header may have: a column list holds the bookmark
    // column and at most 65,534 more (65,535 is "no column").
    static constexpr uint16_t MAX_COLUMNS = 65534;

    explicit ZdbFLATTable(ZdbFLATConnection& connection);
    ~ZdbFLATTable() override;

    bool Lock(uint16_t mode) override;
    bool SeekRow(ZdbCursorPosition position, long n) override;
    bool FetchRow(ZdbRow& row, const ZdbColumns& columns, bool convert) override;
    bool FetchMark(ZdbRow& row, const ZdbColumns& columns) override;
    [[nodiscard]] bool MarksDeleted() const override { return false; }
    bool FetchValue(ZdbRow& row, uint16_t column, const ZdbColumns& columns, bool convert) override;
    bool FetchNumber(uint16_t column, const ZdbColumns& columns, double& value,
                     bool& isNull) override;
    bool FetchText(uint16_t column, const ZdbColumns& columns, std::string_view& text,
                   bool& isNull) override;
    bool DescribeColumns() override;
    bool FileOpen(bool readOnly) override;
    void FileClose() override;
    [[nodiscard]] bool IsFileOpen() const override { return m_stream.IsOpen(); }
    [[nodiscard]] std::string_view RecordBytes() const override { return m_line; }
    bool RestoreRecord(uint32_t record, std::string_view bytes) override;
    [[nodiscard]] bool CountsRecords() const override { return true; }
    bool CountRecords(long& count, const std::function<void()>& progress) override;

private:
    enum class ReadResult { LINE, END, ERROR };
    // Finds the line starting at `pos` (m_line, in m_buffer); `next` is
    // where the following line starts. A forward read loads large blocks,
    // a read by bookmark outside them a small one.
    ReadResult ReadLineAt(uint64_t pos, uint64_t& next, bool forward = false);
    // Loads `want` bytes from `pos` into m_buffer.
    bool FillBuffer(uint64_t pos, size_t want);
    bool ReadCurrent(uint64_t pos, uint64_t& next, bool forward);
    // Whether a forward read splits the line's fields as it finds its end.
    [[nodiscard]] bool CanSplitWhileReading() const;
    // Where the line at `begin` ends (its "\n"), `avail` when not in the
    // `avail` bytes; the second also splits the fields it passes into
    // m_fields, which FinishSplit completes once the line is m_line.
    static size_t FindLineEnd(const char* begin, size_t avail);
    size_t FindLineEndAndSplit(const char* begin, size_t avail);
    void FinishSplit();
    // The current line's fields, split as far as field `need` (from 0).
    const ZdbFILEFields& Fields(size_t need);
    // Puts the number `text` (a number column's field) into `v`.
    void PutNumber(ZdbVariable& v, std::string_view text);
    // The number of a number field's text: an integer when the connection
    // has no decimal delimiter, else a double; false for text that is no
    // number (read as NULL).
    bool ReadNumber(std::string_view text, double& d, int64_t& i, bool& integral);
    void SetStreamError();
    // Status 13 with text `text` naming this table file.
    void SetFormatError(uint16_t text);
    // The names of the `n` columns: the header's fields (`header` is empty
    // without a header line) made unique, in one pass over them.
    [[nodiscard]] static std::vector<String> ColumnNames(const std::vector<String>& header,
                                                         size_t n);
    [[nodiscard]] ZdbFLATConnection& FlatConnection() const;
    [[nodiscard]] String ConvertText(std::string_view raw, bool convert) const;
    // ZDB_TYPE_DATE, _TIME or _TIMESTAMP with the day number when the
    // formatter reads `text` as one of them; ZDB_TYPE_OTHER otherwise (a
    // number included).
    ZdbDatabaseType RecognizeDateTime(const String& text, double& value) const;

    uint32_t m_lineStart = 0; // record number of the current row
    uint64_t m_nextLine = 0;  // where the next forward read starts
    uint64_t m_fileSize = 0;
    std::string_view m_line; // the current line: in m_buffer, or restored
    // m_line is record m_lineStart as read from m_buffer (not restored, not
    // the header or a line read for the column descriptions).
    bool m_lineIsRecord = false;
    ZdbFILEFields m_fields; // m_line's first fields once m_split
    bool m_split = false;
    size_t m_splitNext = 0;   // where m_line's next unsplit field starts; npos at the end
    size_t m_splitFrom = 0;   // while a read splits: where the field being read starts
    bool m_splitDone = false; // ... and whether it has stopped adding fields
    std::string m_scratch;    // a quoted field's text
    std::string m_number;     // a number field made readable
    QkFileStream m_stream;
    std::unique_ptr<char[]> m_buffer; // m_bufferSize file bytes from m_bufferStart
    size_t m_bufferCapacity = 0;
    size_t m_bufferSize = 0;
    uint64_t m_bufferStart = 0;
    bool m_bufferAtEnd = false;    // the last load reached the file's end
    QkNumberFormatter m_formatter; // the engine's format language
};

} // namespace qk
