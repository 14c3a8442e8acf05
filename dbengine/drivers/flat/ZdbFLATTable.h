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
#include <vector>

namespace qk {

class ZdbFLATConnection;

class ZdbFLATTable : public ZdbFILETable {
public:
    // Longest line read; a longer one is refused as damaged data.
    static constexpr size_t MAX_LINE = 16u << 20;

    explicit ZdbFLATTable(ZdbFLATConnection& connection);
    ~ZdbFLATTable() override;

    bool Lock(uint16_t mode) override;
    bool SeekRow(ZdbCursorPosition position, long n) override;
    bool FetchRow(ZdbRow& row, const ZdbColumns& columns, bool convert) override;
    bool DescribeColumns() override;
    bool FileOpen(bool readOnly) override;
    void FileClose() override;
    [[nodiscard]] bool IsFileOpen() const override { return m_stream.IsOpen(); }

private:
    enum class ReadResult { LINE, END, ERROR };
    // Reads the line starting at `pos` into m_line; `next` is where the
    // following line starts.
    ReadResult ReadLineAt(uint64_t pos, uint64_t& next);
    bool FillBuffer(uint64_t pos);
    bool ReadCurrent(uint64_t pos, uint64_t& next);
    void SetStreamError();
    [[nodiscard]] ZdbFLATConnection& FlatConnection() const;
    [[nodiscard]] String ConvertText(const String& raw, bool convert) const;
    // ZDB_TYPE_DATE, _TIME or _TIMESTAMP with the day number when the
    // formatter reads `text` as one of them; ZDB_TYPE_OTHER otherwise (a
    // number included).
    ZdbDatabaseType RecognizeDateTime(const String& text, double& value) const;

    uint32_t m_lineStart = 0; // record number of the current row
    uint64_t m_nextLine = 0;  // where the next forward read starts
    uint64_t m_fileSize = 0;
    ZdbFLATString m_line; // the line read last
    QkFileStream m_stream;
    std::vector<char> m_buffer; // file bytes from m_bufferStart
    uint64_t m_bufferStart = 0;
    size_t m_bufferChunk = 1024;
    QkNumberFormatter m_formatter; // the engine's format language
};

} // namespace qk
