// libFuzzer harness for the text driver's file reader: the input is a whole
// table file, read through the table's record hooks the way the file cursor
// reads it: column description (names and types guessed from the first
// lines), every row forward, and on request every row again by its bookmark.
//
// Input: byte 0 picks the connect options, the rest is the file "t.txt".
//   bit 0     HDR=1 (the first line names the columns)
//   bits 1-2  DEL: ";" "," TAB "|"
//   bit 3     STR: '"' when clear, none when set
//   bit 4     DECDEL=","      bit 5  THODEL="."      bit 6  CHARSET=ANSI
//   bit 7     also read every row again by its record number
// Beyond "no crash, no leak", it checks that every line of the file is one
// row (the header line excepted) whenever the scan ends cleanly, and that a
// row read again by its record number holds the same values.
#include "DriverFuzzSupport.h"

#include "dbengine/drivers/file/ZdbFILETable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Longer files add run time but few new paths: reads by record number start
// with 4 KiB and grow, and a line crossing them takes the same path as one
// crossing a scan's 1 MiB blocks (a test covers files of several blocks).
constexpr size_t MAX_FILE_SIZE = 64 * 1024;

qk::String ConnectString(uint8_t options, const std::string& folder)
{
    static const char* const DELIMITERS[] = {";", ",", "9", "|"};
    qk::String connect = "TYP=TXT;DSN=" + folder;
    if (options & 1)
        connect += ";HDR=1";
    connect += ";DEL=" + qk::String(DELIMITERS[(options >> 1) & 3]);
    if (options & 8)
        connect += ";STR=0";
    if (options & 16)
        connect += ";DECDEL=,";
    if (options & 32)
        connect += ";THODEL=.";
    if (options & 64)
        connect += ";CHARSET=ANSI";
    return connect;
}

// The values of the fetched row after the record number, as text.
std::vector<qk::String> Values(const qk::ZdbRow& row)
{
    std::vector<qk::String> out;
    for (uint16_t k = 1; k < row.Count(); ++k) {
        const qk::ZdbVariable* v = row.Variable(k);
        out.push_back(v && !v->IsNull() ? v->GetString() : qk::String("NULL"));
    }
    return out;
}

struct Record {
    long number;
    std::vector<qk::String> values;
};

void ReadTable(qk::ZdbFILETable& table, uint8_t options, const uint8_t* file, size_t size)
{
    if (!table.Open("t", qk::String()) || !table.Lock(qk::ZDB_LOCK_READONLY))
        return;
    const qk::ZdbColumnsRef columns = table.DescribedColumns();
    qk::ZdbRow row(columns, true);
    std::vector<Record> records;
    for (bool on = table.SeekRow(qk::ZDB_POS_FIRST, 0); on;
         on = table.SeekRow(qk::ZDB_POS_NEXT, 1)) {
        if (!table.FetchRow(row, *columns, true))
            break;
        records.push_back({long(row.Variable(0)->GetInt64()), Values(row)});
    }
    if (table.Status().eCode == qk::ZDB_NO_DATA) {
        size_t lines = size_t(std::count(file, file + size, uint8_t('\n')));
        if (size > 0 && file[size - 1] != '\n')
            ++lines;
        if ((options & 1) && lines > 0)
            --lines;
        if (records.size() != lines)
            std::abort();
    }
    if (options & 128) {
        for (const Record& r : records) {
            // As the cursor does: a finished scan's "no data" is not kept.
            table.Status().eCode = qk::ZDB_SUCCESS;
            if (!table.SeekRow(qk::ZDB_POS_BOOKMARK, r.number) ||
                !table.FetchRow(row, *columns, true) || Values(row) != r.values)
                std::abort();
        }
    }
    table.Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > MAX_FILE_SIZE)
        return 0;
    static qk::fuzz::FuzzScratchFolder folder;
    // One open connection per option set; the folder's listing never
    // changes, only the content of its files.
    static qk::fuzz::FuzzConnections<128> connections;

    const uint8_t options = data[0];
    const uint8_t* file = data + 1;
    const size_t fileSize = size - 1;
    folder.Write("t.txt", file, fileSize);

    qk::ZdbConnection& connection =
        connections.Get(options & 127, ConnectString(options, folder.Path()));
    auto* table = dynamic_cast<qk::ZdbFILETable*>(connection.CreateTable());
    if (!table)
        std::abort();
    ReadTable(*table, options, file, fileSize);
    table->Delete();
    return 0;
}
