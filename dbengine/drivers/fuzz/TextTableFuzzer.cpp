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
#include "FuzzScratchFolder.h"

#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbCursor.h"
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

// Reads every row forward; answers the row count, or -1 when the cursor
// failed on the way (a refused file is no failure of the reader).
long ReadAll(qk::ZdbConnection& connection, const qk::String& sql, qk::String* firstColumn)
{
    qk::ZdbCursor* cursor =
        connection.CreateCursor(qk::ZDB_CURSOR_ON_STATEMENT, 0, qk::ZDB_CURSOR_READONLY);
    if (!cursor)
        return -1;
    long rows = -1;
    if (cursor->Open(sql)) {
        const qk::ZdbColumnsRef& columns = cursor->ResultColumns();
        if (firstColumn && columns && columns->Count() > 1)
            *firstColumn = columns->GetObject(1)->GetName();
        rows = 0;
        for (bool on = cursor->CurrentRow() != nullptr; on; on = cursor->Move(qk::ZDB_POS_NEXT)) {
            for (uint16_t k = 1; columns && k < columns->Count(); ++k)
                if (const qk::ZdbVariable* v = cursor->Variable(k))
                    (void)v->GetString();
            ++rows;
        }
        if (cursor->Status().eCode != qk::ZDB_NO_DATA && !cursor->Status().IsOk())
            rows = -1;
    }
    cursor->Delete();
    return rows;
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
        qk::String column;
        const long rows = ReadAll(*connection, "SELECT * FROM t", &column);
        if (rows >= 0) {
            long lines = long(std::count(file, file + fileSize, uint8_t('\n')));
            if (fileSize > 0 && file[fileSize - 1] != '\n')
                ++lines;
            if (options & 1)
                lines = std::max(0L, lines - 1);
            if (rows != lines)
                std::abort();
        }
        if ((options & 128) && rows > 0 && !column.empty()) {
            const qk::String name = connection->IdentifierQuotation(column);
            ReadAll(*connection, "SELECT * FROM t ORDER BY " + name + " DESC", nullptr);
            ReadAll(*connection, "SELECT COUNT(*) FROM t WHERE " + name + " IS NOT NULL", nullptr);
        }
        connection->Close();
    }
    connection->Delete();
    return 0;
}
