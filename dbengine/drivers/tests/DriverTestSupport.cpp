// Helpers for the driver tests.
#include "DriverTestSupport.h"

#include "dbengine/core/ZdbTools.h"

#include "platform/tools/DirEntry.h"
#include "platform/tools/testing/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qk::test {

// The initializer list saves the engine's current international settings and code-point flag
// before SetInternational replaces them, so the destructor can put both back; copying is deleted,
// so each save is restored exactly once.
EngineLanguage::EngineLanguage(LanguageType language, bool codePoint)
    : m_saved(ZdbTools::GetInternational()), m_savedCodePoint(ZdbTools::IsCodePointOrder())
{
    ZdbTools::SetInternational(International(language), codePoint);
}

EngineLanguage::~EngineLanguage()
{
    // Both saved values are restored in one call, so scoped objects of this type undo their
    // settings in reverse order of construction.
    ZdbTools::SetInternational(m_saved, m_savedCodePoint);
}

// Text counts as a number only if strtod reads it to the end and every character is a digit, dot,
// sign or exponent letter; the second check keeps out forms strtod accepts, such as "inf", "0x1A"
// or leading spaces. Example: "10.0" and "1e1" both become "10", so engine and sqlite3 output
// compare equal, while "12abc" stops strtod early and stays text.
std::string Normalize(const std::string& text)
{
    // Without this, "" would pass both checks (strtod reads nothing and stops at the terminator)
    // and come back as "0".
    if (text.empty())
        return text;
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    if (end && *end == 0 && text.find_first_not_of("0123456789.-+eE") == std::string::npos) {
        char buf[64];
        // %.15g keeps up to 15 significant digits and drops trailing zeros: 99999999999 stays
        // 99999999999, and 2.50 becomes 2.5.
        std::snprintf(buf, sizeof buf, "%.15g", d);
        return buf;
    }
    return text;
}

// On failure m_connection stays null and m_error holds the SQL state and message. They come from
// the environment when no connection object was made, and from the connection when Open fails. In
// that case the object is deleted here, so the destructor only ever sees opened connections.
Connection::Connection(const std::string& connect)
{
    m_connection = m_environment->CreateConnection(connect);
    if (!m_connection)
        m_error = m_environment->aStatus.aSqlState + " " + m_environment->aStatus.aMessage;
    if (m_connection && !m_connection->Open()) {
        m_error = m_connection->Status().aSqlState + " " + m_connection->Status().aMessage;
        m_connection->Delete();
        m_connection = nullptr;
    }
}

Connection::~Connection()
{
    if (m_connection) {
        // Every non-null m_connection was opened in the constructor, so Close always precedes
        // Delete.
        m_connection->Close();
        m_connection->Delete();
    }
}

// If the cursor cannot be created, only code is set. Otherwise code, state and message come from
// Open's status, and ZDB_NO_DATA counts as success, because Open has already moved to the first
// row and an empty result reports no data.
QueryResult RunQuery(ZdbConnection& connection, const std::string& sql)
{
    QueryResult result;
    ZdbCursor* cursor = connection.CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    if (!cursor) {
        result.code = connection.Status().eCode;
        return result;
    }
    const bool ok = cursor->Open(sql);
    // An empty result leaves "no data" from the first move.
    result.code =
        ok && cursor->Status().eCode == ZDB_NO_DATA ? ZDB_SUCCESS : cursor->Status().eCode;
    result.sqlState = cursor->Status().aSqlState;
    result.message = cursor->Status().aMessage;
    if (ok) {
        const ZdbColumnsRef& columns = cursor->ResultColumns();
        // Both loops start at 1, which leaves column 0, the bookmark, out of the names and rows.
        for (uint16_t k = 1; k < columns->Count(); ++k)
            result.columns.push_back(columns->GetObject(k)->GetName());
        // Open has moved to the first row already.
        bool on = cursor->CurrentRow() != nullptr;
        while (on) {
            std::vector<std::string> row;
            for (uint16_t k = 1; k < columns->Count(); ++k) {
                const ZdbVariable* v = cursor->Variable(k);
                // A missing variable, a null value and an empty value all print as "NULL", so an
                // empty field and an absent one look alike to the tests.
                row.push_back(!v || v->IsNull() || v->IsEmpty() ? "NULL"
                                                                : Normalize(v->GetString()));
            }
            result.rows.push_back(std::move(row));
            // At the end, Move returns false and leaves ZDB_NO_DATA; the check below does not
            // treat that as an error.
            on = cursor->Move(ZDB_POS_NEXT, 1);
        }
        // Any other failure while moving replaces the code, even though the rows read so far are
        // kept.
        if (!cursor->Status().IsOk() && cursor->Status().eCode != ZDB_NO_DATA)
            result.code = cursor->Status().eCode;
    }
    cursor->Delete();
    return result;
}

namespace {

// sqlite3 on `database` with `script` as its standard input; its output.
std::string RunSqliteScript(const std::string& database, const std::string& script)
{
    // -bail stops sqlite3 at the first failing statement and -batch suppresses prompts; a nonzero
    // exit is reported, but the output is still returned.
    const ProgramResult run = RunProgram({"sqlite3", "-batch", "-bail", database}, script);
    EXPECT_EQ(run.exitCode, 0) << script << run.error;
    return run.output;
}

} // namespace

Rows RunSqlite(const std::string& database, const std::string& sql)
{
    // ".nullvalue NULL" and the "|" separator make each output line split into the same text
    // RunQuery produces. For example, "1|a|NULL" becomes {"1", "a", "NULL"}.
    std::istringstream in(
        RunSqliteScript(database, ".nullvalue NULL\n.separator |\n" + sql + ";\n"));
    Rows rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> row;
        std::stringstream ss(line);
        std::string field;
        size_t start = 0;
        for (;;) {
            // Each piece before the next "|" is one field, and the last piece runs to the end of
            // the line, so a trailing "|" yields a final empty field.
            const size_t at = line.find('|', start);
            row.push_back(Normalize(
                line.substr(start, at == std::string::npos ? std::string::npos : at - start)));
            if (at == std::string::npos)
                break;
            start = at + 1;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void ImportIntoSqlite(const std::string& database, const std::string& table,
                      const std::string& csvFile, const std::string& createStatement)
{
    // The create statement runs before .import so the table and its column types exist first;
    // --skip 1 drops the CSV header line, because the table already has its names.
    RunSqliteScript(database, createStatement +
                                  ";\n.mode csv\n.separator \";\"\n.import --skip 1 " + csvFile +
                                  " " + table + "\n");
}

bool MakeDbfCopy(const std::string& csvFile, const std::string& dir, const std::string& table,
                 const std::string& fields, const std::string& codepage, const std::string& convert)
{
    // The script gets the CSV path, folder, table, field list and code page as arguments;
    // `convert` is pasted in as value()'s return for non-C fields. Kinds is the first letter of
    // each field's type, e.g. "n N(5,0)" gives "N", and rows[1:] skips the header.
    const std::string script = R"(
import sys, csv, datetime, dbf
csv_file, folder, table, fields, codepage = sys.argv[1:6]
t = dbf.Table(folder + '/' + table + '.dbf', fields, dbf_type='db3', codepage=codepage)
t.open(dbf.READ_WRITE)
kinds = [f.split()[1][0] for f in fields.split(';')]
def value(k, v):
    if not v:
        return None
    if kinds[k] == 'C':
        return v
    return )" + convert + R"(
with open(csv_file, newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f, delimiter=';', quotechar='"'))
for r in rows[1:]:
    t.append(tuple(value(k, v) for k, v in enumerate(r)))
t.close()
)";
    const std::string scriptFile = dir + "/make-" + table + ".py";
    // The temporary ofstream is flushed and closed at the end of this statement, before python3
    // reads the file.
    std::ofstream(scriptFile) << script;
    const bool ok =
        RunProgram({"/usr/bin/python3", scriptFile, csvFile, dir, table, fields, codepage})
            .exitCode == 0;
    // The script is removed whatever the exit code; the result is true only when python3 exits
    // with 0.
    std::filesystem::remove(scriptFile);
    return ok;
}

} // namespace qk::test
