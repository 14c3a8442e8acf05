// Helpers for the driver tests: opening a text connection through the engine
// environment, running a statement and collecting its rows as normalized
// text, and the same through sqlite3. Scratch folders of text tables are
// qk::test::TempDir.
#pragma once

#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbCursor.h"
#include "dbengine/core/ZdbEnvironmentRef.h"
#include "platform/tools/International.h"
#include "platform/tools/testing/TempDir.h"

#include <string>
#include <vector>

namespace qk::test {

using Rows = std::vector<std::vector<std::string>>;

struct QueryResult {
    ZdbStatusCode code = ZDB_SUCCESS;
    String sqlState;
    String message;
    std::vector<std::string> columns; // names, bookmark excluded
    Rows rows;
};

// A number as "%.15g", any other text as it is; NULL as "NULL".
std::string Normalize(const std::string& text);

// The engine's settings (text order, dates, numbers) of `language` while
// the object lives, the earlier ones after it; `codePoint` for the order of
// the C locale.
class EngineLanguage {
public:
    explicit EngineLanguage(LanguageType language, bool codePoint = false);
    ~EngineLanguage();
    EngineLanguage(const EngineLanguage&) = delete;
    EngineLanguage& operator=(const EngineLanguage&) = delete;

private:
    International m_saved;
    bool m_savedCodePoint;
};

// An open connection, deleted with the holder.
class Connection {
public:
    explicit Connection(const std::string& connect);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    [[nodiscard]] ZdbConnection* Get() const { return m_connection; }
    [[nodiscard]] ZdbConnection* operator->() const { return m_connection; }
    // Why there is no connection.
    [[nodiscard]] const String& Error() const { return m_error; }

private:
    ZdbEnvironmentRef m_environment;
    ZdbConnection* m_connection = nullptr;
    String m_error;
};

// Opens `sql` on a new cursor and reads every row by moving next.
QueryResult RunQuery(ZdbConnection& connection, const std::string& sql);
// The rows sqlite3 gives for `sql` on `database` (list mode, NULL shown as
// "NULL"); the statement text is sqlite3's standard input, never a shell's.
Rows RunSqlite(const std::string& database, const std::string& sql);
// Creates `database` with table `table` imported from `csvFile` (";" as
// separator, first line = column names).
// Writes folder `dir`'s table `table`.dbf from `csvFile` (";" separated,
// quoted with '"', first line the names) with python3-dbf: `fields` its
// field list, `codepage` its code page; empty fields are None, and fields
// whose type is not C are given as `convert` (a Python expression of v)
// makes them.
bool MakeDbfCopy(const std::string& csvFile, const std::string& dir, const std::string& table,
                 const std::string& fields, const std::string& codepage,
                 const std::string& convert);
void ImportIntoSqlite(const std::string& database, const std::string& table,
                      const std::string& csvFile, const std::string& createStatement);

} // namespace qk::test
