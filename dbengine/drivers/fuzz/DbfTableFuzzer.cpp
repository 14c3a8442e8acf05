// libFuzzer harness for the dBase table reader and writer: the input is a
// table file (and optionally its memo file), opened, described and read
// through the table's record hooks as the file cursor reads it; on request
// the first record is written back and a record appended, which walks the
// fields of the record buffer the same way the reader does.
//
// Input: byte 0 picks the options, then the files.
//   bit 0     CHARSET=ANSI (else the driver's IBMPC_437)
//   bits 1-2  memo file: none, "t.dbt", "t.fpt"; with one, bytes 1-2 are
//             the table file's length (little-endian), the memo file the rest
//   bit 3     also update record 1 with its own values and append a record
// Beyond "no crash, no leak", it checks that a clean scan meets every record
// the header counts and that a file shorter than its header says is left
// as it was by the writes.
#include "DriverFuzzSupport.h"

#include "dbengine/drivers/file/ZdbFILETable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr size_t MAX_INPUT_SIZE = 64 * 1024;

void ReadTable(qk::ZdbFILETable& table, const uint8_t* file, size_t size)
{
    if (!table.Open("t", qk::String()) || !table.Lock(qk::ZDB_LOCK_READONLY))
        return;
    const qk::ZdbColumnsRef columns = table.DescribedColumns();
    qk::ZdbRow row(columns, true);
    uint32_t seen = 0;
    for (bool on = table.SeekRow(qk::ZDB_POS_FIRST, 0); on;
         on = table.SeekRow(qk::ZDB_POS_NEXT, 1)) {
        if (!table.FetchRow(row, *columns, true))
            break;
        ++seen;
    }
    uint32_t count = 0;
    if (size >= 8)
        std::memcpy(&count, file + 4, 4); // offset 4, little-endian hosts only
    if (table.Status().eCode == qk::ZDB_NO_DATA && seen != count)
        std::abort();
    table.Release();
}

void WriteTable(qk::ZdbFILETable& table)
{
    if (!table.Lock(0))
        return;
    const qk::ZdbColumnsRef columns = table.DescribedColumns();
    qk::ZdbRow row(columns, true);
    if (table.SeekRow(qk::ZDB_POS_FIRST, 0) && table.FetchRow(row, *columns, true)) {
        for (uint16_t k = 1; k < row.Count(); ++k)
            row.Variable(k)->SetModified(true);
        table.UpdateRow(row, nullptr);
        table.Status().eCode = qk::ZDB_SUCCESS;
        table.InsertRow(row);
    }
    table.Release();
}

// Whether the table file holds fewer bytes than its header's record count
// and lengths ask for (little-endian hosts only).
bool Short(const uint8_t* file, size_t size)
{
    if (size < 12)
        return false;
    uint32_t count = 0;
    uint16_t header = 0;
    uint16_t record = 0;
    std::memcpy(&count, file + 4, 4);
    std::memcpy(&header, file + 8, 2);
    std::memcpy(&record, file + 10, 2);
    return size < header + uint64_t(count) * record;
}

std::string ReadBack(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > MAX_INPUT_SIZE)
        return 0;
    static qk::fuzz::FuzzScratchFolder folder;
    // One open connection per option set; the folder's listing never
    // changes, only the content of its files.
    static qk::fuzz::FuzzConnections<2> connections;

    const uint8_t options = data[0];
    const uint8_t* file = data + 1;
    size_t fileSize = size - 1;
    const unsigned memo = (options >> 1) & 3;
    std::remove((folder.Path() + "/t.dbt").c_str());
    std::remove((folder.Path() + "/t.fpt").c_str());
    if (memo == 1 || memo == 2) {
        if (fileSize < 2)
            return 0;
        const size_t length = std::min<size_t>(file[0] | (size_t(file[1]) << 8), fileSize - 2);
        folder.Write(memo == 1 ? "t.dbt" : "t.fpt", file + 2 + length, fileSize - 2 - length);
        file += 2;
        fileSize = length;
    }
    folder.Write("t.dbf", file, fileSize);

    qk::ZdbConnection& connection = connections.Get(
        options & 1, "TYP=DBF;DSN=" + folder.Path() + ((options & 1) ? ";CHARSET=ANSI" : ""));
    auto* table = dynamic_cast<qk::ZdbFILETable*>(connection.CreateTable());
    if (!table)
        std::abort();
    ReadTable(*table, file, fileSize);
    if (options & 8) {
        WriteTable(*table);
        // A file shorter than its header says is never written.
        if (Short(file, fileSize) &&
            ReadBack(folder.Path() + "/t.dbf") !=
                std::string_view(reinterpret_cast<const char*>(file), fileSize))
            std::abort();
    }
    table->Delete();
    return 0;
}
