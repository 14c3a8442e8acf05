// Helpers for the dBase driver tests: peers run as child processes.
#include "DbfTestSupport.h"

#include "dbengine/core/ZdbCursor.h"
#include "dbengine/drivers/dbf/ZdbDBFValue.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/values/ZbxMemoryStream.h"

#include <array>
#include <cstdio>

namespace qk::test {

namespace {

// Returns true only when the program exits with code 0, but `out` receives the program's output in
// every case, so a failing script's text still reaches the caller.
bool Run(const std::vector<std::string>& argv, std::string& out)
{
    const ProgramResult run = RunProgram(argv);
    out = run.output;
    return run.exitCode == 0;
}

// Writes the script into a new temporary folder as "script.<ext>" and runs the interpreter with
// that path first, then `args`; inside a Python script sys.argv[1] is therefore the first of
// `args`. The folder object lives until Run returns.
bool RunScript(const char* interpreter, const char* ext, const std::string& script,
               const std::vector<std::string>& args, std::string& out)
{
    TempDir dir;
    const std::string path = dir.Path() + "/script." + ext;
    WriteFile(path, script);
    std::vector<std::string> argv{interpreter, path};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv, out);
}

} // namespace

bool RunPython(const std::string& script, const std::vector<std::string>& args, std::string& out)
{
    return RunScript("/usr/bin/python3", "py", script, args, out);
}

bool RunPerl(const std::string& script, const std::vector<std::string>& args, std::string& out)
{
    return RunScript("/usr/bin/perl", "pl", script, args, out);
}

std::string DbfreadView(const std::string& file, bool withDeleted)
{
    // Prints live records first, each prefixed by a space, then deleted ones prefixed by "*" when
    // argv[2] is "1"; EngineView emits the same order and markers. None and "" both print as NULL,
    // bytes as lowercase hex, and an integral float such as 3.0 as "3". Text is decoded as cp437
    // with strict errors, so an undecodable byte makes the script fail.
    static const char* SCRIPT = R"(
import sys, dbfread
path, deleted = sys.argv[1], sys.argv[2] == "1"
def show(v):
    if v is None or v == "": return "NULL"
    if isinstance(v, bytes): return "bytes:" + v.hex()
    if isinstance(v, float) and v == int(v): return repr(int(v))
    return str(v)
t = dbfread.DBF(path, load=False, encoding="cp437", char_decode_errors="strict")
out = []
for r in t.records:
    out.append(" " + "|".join(show(v) for v in r.values()))
if deleted:
    for r in t.deleted:
        out.append("*" + "|".join(show(v) for v in r.values()))
sys.stdout.write("\n".join(out) + "\n")
)";
    std::string out;
    // A failed run returns the script's output behind a "dbfread failed: " prefix, so a comparison
    // with EngineView fails and shows why.
    if (!RunPython(SCRIPT, {file, withDeleted ? "1" : "0"}, out))
        return "dbfread failed: " + out;
    return out;
}

DbfConnection::DbfConnection(const std::string& folder, const std::string& options)
{
    // Options are appended after a ";" only when given, e.g. folder "d" and options "X=1" give
    // "TYP=DBF;DSN=d;X=1".
    const std::string connect = "TYP=DBF;DSN=" + folder + (options.empty() ? "" : ";" + options);
    m_connection = m_environment->CreateConnection(connect);
    // When no connection object is created, the environment's status explains why; Get() then
    // returns null and Error() holds the text.
    if (!m_connection)
        m_error = m_environment->aStatus.aSqlState + " " + m_environment->aStatus.aMessage;
    // A connection that does not open is deleted at once and the pointer cleared, so the
    // destructor only ever sees an open connection or null.
    if (m_connection && !m_connection->Open()) {
        m_error = m_connection->Status().aSqlState + " " + m_connection->Status().aMessage;
        m_connection->Delete();
        m_connection = nullptr;
    }
}

DbfConnection::~DbfConnection()
{
    if (m_connection) {
        m_connection->Close();
        m_connection->Delete();
    }
}

// The deleter calls the engine's Delete instead of delete, so the table is released the engine's
// way when the holder goes out of scope.
std::unique_ptr<ZdbDBFTable, void (*)(ZdbDBFTable*)> DbfConnection::Table() const
{
    return {static_cast<ZdbDBFTable*>(m_connection->CreateTable()),
            [](ZdbDBFTable* t) { t->Delete(); }};
}

std::string DbfConnection::Execute(const std::string& sql) const
{
    // Opens the statement on a read-only cursor; the cursor is deleted whether Open succeeds or
    // not, and only the status text survives.
    ZdbCursor* cursor = m_connection->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    std::string error;
    if (!cursor->Open(sql))
        error = cursor->Status().aSqlState + " " + cursor->Status().aMessage;
    cursor->Delete();
    return error;
}

std::string ShowValue(const ZdbVariable& v)
{
    if (v.IsNull() || v.IsEmpty())
        return "NULL";
    // Binary values are tested before the type switch, so a byte stream prints as "bytes:" plus
    // two lowercase hex digits per byte, as Python's bytes.hex() prints them.
    if (const auto object = ZbxMemoryStream::FromValues(v.Data())) {
        static const char* HEX = "0123456789abcdef";
        std::string out = "bytes:";
        for (size_t k = 0; k < object->Size(); ++k) {
            out += HEX[object->Data()[k] >> 4];
            out += HEX[object->Data()[k] & 15];
        }
        return out;
    }
    switch (v.GetType()) {
    case ZBX_BOOL: return v.GetBool() ? "True" : "False";
    case ZBX_DATE: {
        const std::string d = ZdbDBFValue::FormatDate(v.GetDate()).value_or("????????");
        return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
    }
    case ZBX_DOUBLE: {
        char buf[64];
        const double d = v.GetDouble();
        // A whole value prints without decimals, e.g. 3.0 as "3" like the script's repr(int(v));
        // any other value prints with up to 15 significant digits, e.g. 2.5 as "2.5".
        if (d == double(int64_t(d)))
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(d));
        else
            std::snprintf(buf, sizeof buf, "%.15g", d);
        return buf;
    }
    default: {
        const std::string s = v.GetString();
        // An empty text prints as NULL, matching the script, which treats "" like None.
        return s.empty() ? "NULL" : s;
    }
    }
}

std::string EngineView(const DbfConnection& c, const std::string& name, bool withDeleted)
{
    auto table = c.Table();
    // Every early return here leaves deletion of the table to the holder's deleter.
    if (!table->Open(name))
        return "open failed: " + table->Status().aMessage;
    if (!table->Lock(ZDB_LOCK_READONLY))
        return "lock failed: " + table->Status().aMessage;
    ZdbRow row(table->DescribedColumns(), true);
    std::string live;
    std::string deleted;
    // Stepping forward one row at a time stops when SeekRow fails; only a ZDB_NO_DATA status after
    // the loop means the end of the table was reached.
    while (table->SeekRow(ZDB_POS_NEXT, 1)) {
        if (!table->FetchRow(row, *table->DescribedColumns(), true))
            return "fetch failed: " + table->Status().aMessage;
        std::string line = row.bDeleted ? "*" : " ";
        // Column 0 is left out; values start at column 1 and are joined by "|" as in the script's
        // output.
        for (uint16_t k = 1; k < row.Count(); ++k) {
            if (k > 1)
                line += '|';
            line += ShowValue(*row.Variable(k));
        }
        (row.bDeleted ? deleted : live) += line + "\n";
    }
    if (table->Status().eCode != ZDB_NO_DATA)
        return "seek failed: " + table->Status().aMessage;
    // Live lines come before deleted ones whatever their order in the file, and deleted lines are
    // dropped when `withDeleted` is false.
    table->Release();
    return live + (withDeleted ? deleted : "");
}

} // namespace qk::test
