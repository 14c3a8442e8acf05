// libFuzzer harness for the text driver's file reader: the input is a whole
// table file, read through a text connection the way a host reads it (type
// guessing, every row by forward moves, on request a sorted and a counted
// query).
//
// Input: byte 0 picks the connect options, the rest is the file "t.txt".
//   bit 0     HDR=1 (the first line names the columns)
//   bits 1-2  DEL: ";" "," TAB "|"
//   bit 3     STR: '"' when clear, none when set
//   bit 4     DECDEL=","      bit 5  THODEL="."      bit 6  CHARSET=ANSI
//   bit 7     also a sorted and a counted query on the first column
// Beyond "no crash, no leak", it checks that every line of the file is one
// row (the header line excepted) whenever the scan ends cleanly.
#include "DriverFuzzSupport.h"

#include "dbengine/core/ZdbEnvironmentRef.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Longer files add run time but no new paths (the reader's buffers are
// 1 KiB to 16 KiB).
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > MAX_FILE_SIZE)
        return 0;
    static qk::ZdbEnvironmentRef environment;
    static qk::fuzz::FuzzScratchFolder folder;
    const uint8_t options = data[0];
    const uint8_t* file = data + 1;
    const size_t fileSize = size - 1;
    folder.Write("t.txt", file, fileSize);

    qk::ZdbConnection* connection =
        environment->CreateConnection(ConnectString(options, folder.Path()));
    if (!connection)
        std::abort(); // the options above are all valid
    if (connection->Open()) {
        const qk::fuzz::FuzzRows all =
            qk::fuzz::ReadRows(*connection, "SELECT * FROM t", qk::ZDB_CURSOR_READONLY);
        if (all.clean) {
            size_t lines = size_t(std::count(file, file + fileSize, uint8_t('\n')));
            if (fileSize > 0 && file[fileSize - 1] != '\n')
                ++lines;
            if ((options & 1) && lines > 0)
                --lines;
            if (all.rows.size() != lines)
                std::abort();
        }
        if ((options & 128) && !all.rows.empty() && !all.firstColumn.empty()) {
            const qk::String name = connection->IdentifierQuotation(all.firstColumn);
            qk::fuzz::ReadRows(*connection, "SELECT * FROM t ORDER BY " + name + " DESC",
                               qk::ZDB_CURSOR_READONLY);
            qk::fuzz::ReadRows(*connection, "SELECT COUNT(*) FROM t WHERE " + name + " IS NOT NULL",
                               qk::ZDB_CURSOR_READONLY);
        }
        connection->Close();
    }
    connection->Delete();
    return 0;
}
