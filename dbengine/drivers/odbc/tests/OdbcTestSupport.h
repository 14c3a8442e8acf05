// Helpers for the ODBC bridge tests: a throw-away ODBCSYSINI folder naming
// the real drivers, the PostgreSQL cluster the tests talk to, and an engine
// connection held for one test. Outside programs run through RunProgram.
#pragma once

#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbCursor.h"
#include "dbengine/core/ZdbEnvironmentRef.h"
#include "platform/tools/testing/RunProgram.h"

#include <string>
#include <vector>

namespace qk::test {

// The ODBC driver library `file` as installed (…/odbc/<file>); empty when
// it is not installed.
std::string OdbcDriverPath(const std::string& file);

// Points the driver manager at a private odbcinst.ini (drivers "SQLite3"
// and "PostgreSQL ANSI" by full path) and odbc.ini, made once per process.
class OdbcIni {
public:
    static OdbcIni& Instance();
    [[nodiscard]] const std::string& Folder() const { return m_folder; }
    // Adds a data source to odbc.ini.
    void AddDataSource(const std::string& name, const std::string& driver,
                       const std::string& description,
                       const std::vector<std::pair<std::string, std::string>>& values);

private:
    OdbcIni();
    std::string m_folder;
};

// The PostgreSQL cluster: the one ctest started (QK_PG_STATE names its
// state file), else one started for this process and stopped at its end.
class PgServer {
public:
    static PgServer& Instance();
    [[nodiscard]] const std::string& SocketFolder() const { return m_folder; }
    // The bridge's connect string for the cluster's "postgres" database.
    [[nodiscard]] std::string ConnectString() const;
    // psql -At with `sql`; the rows as lines, fields joined by "|".
    [[nodiscard]] ProgramResult Psql(const std::string& sql) const;

private:
    PgServer();
    std::string m_folder;
};

constexpr int PG_PORT = 5433;

// An engine connection opened for one test, deleted with the holder.
class EngineConnection {
public:
    explicit EngineConnection(const std::string& connect);
    ~EngineConnection();
    EngineConnection(const EngineConnection&) = delete;
    EngineConnection& operator=(const EngineConnection&) = delete;

    [[nodiscard]] ZdbConnection* Get() const { return m_connection; }
    [[nodiscard]] ZdbConnection* operator->() const { return m_connection; }
    [[nodiscard]] std::string Error() const;
    [[nodiscard]] ZdbEnvironment& Environment() { return *m_environment; }

private:
    ZdbEnvironmentRef m_environment;
    ZdbConnection* m_connection = nullptr;
};

// Every row of `sql` as text (NULL as "NULL", numbers as the engine writes
// them), read by moving next; the status of the failure in `error`.
std::vector<std::vector<std::string>> ReadAll(ZdbConnection& connection, const std::string& sql,
                                              std::string* error = nullptr,
                                              uint16_t options = ZDB_CURSOR_READONLY);
// The rows of an open cursor from its current row to the end, as ReadAll
// gives them.
std::vector<std::vector<std::string>> ReadRows(ZdbCursor& cursor);
// The value as text the way the row readers show it.
std::string Show(const ZdbVariable* value);

struct CursorDelete {
    void operator()(ZdbCursor* c) const { c->Delete(); }
};
using CursorPtr = std::unique_ptr<ZdbCursor, CursorDelete>;

} // namespace qk::test
