// Test helpers of the ODBC bridge.
#include "OdbcTestSupport.h"

#include "platform/values/ZbxMemoryStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <glob.h>
#include <unistd.h>

namespace qk::test {

std::string OdbcDriverPath(const std::string& file)
{
    glob_t found{};
    std::string path;
    if (glob(("/usr/lib/*/odbc/" + file).c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0)
        path = found.gl_pathv[0];
    globfree(&found);
    return path;
}

// The first call creates the folder and sets ODBCSYSINI and ODBCINI, so PgServer and
// EngineConnection call it before touching ODBC.
OdbcIni& OdbcIni::Instance()
{
    // Never destroyed: the clean-up at exit still reads it.
    static OdbcIni* ini = new OdbcIni;
    return *ini;
}

OdbcIni::OdbcIni()
{
    char folder[] = "/tmp/qk-odbc-ini-XXXXXX";
    // mkdtemp replaces the X's in folder itself; on failure the process aborts.
    if (!mkdtemp(folder))
        std::abort();
    m_folder = folder;
    // Registers the driver names SQLite3 and PostgreSQL ANSI; the latter is the DRIVER that
    // PgServer::ConnectString names. If a driver file is not found, its Driver line is left empty.
    std::ofstream(m_folder + "/odbcinst.ini")
        << "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver="
        << OdbcDriverPath("libsqlite3odbc.so")
        << "\n\n[PostgreSQL ANSI]\nDescription=PostgreSQL ODBC driver (ANSI version)\nDriver="
        << OdbcDriverPath("psqlodbca.so") << "\n";
    // Creates an empty odbc.ini, or truncates an existing one; AddDataSource only appends to it.
    std::ofstream(m_folder + "/odbc.ini");
    // The driver manager and the drivers stay mapped for the whole process,
    // so that the leak checker can name the allocations they keep.
    for (const std::string& library :
         {std::string("libodbc.so.2"), std::string("libodbcinst.so.2"),
          OdbcDriverPath("libsqlite3odbc.so"), OdbcDriverPath("psqlodbca.so")})
        dlopen(library.c_str(), RTLD_NOW | RTLD_NODELETE);
    setenv("ODBCSYSINI", m_folder.c_str(), 1);
    setenv("ODBCINI", (m_folder + "/odbc.ini").c_str(), 1);
    // Runs at exit and removes both files first, because rmdir succeeds only on an empty folder.
    std::atexit([] {
        const std::string f = OdbcIni::Instance().Folder();
        std::remove((f + "/odbcinst.ini").c_str());
        std::remove((f + "/odbc.ini").c_str());
        rmdir(f.c_str());
    });
}

// Appends one section: Driver, then Description only when it is non-empty, then each pair in
// order. A blank line ends the section. Values are written unescaped.
void OdbcIni::AddDataSource(const std::string& name, const std::string& driver,
                            const std::string& description,
                            const std::vector<std::pair<std::string, std::string>>& values)
{
    std::ofstream ini(m_folder + "/odbc.ini", std::ios::app);
    ini << "[" << name << "]\nDriver=" << driver << "\n";
    if (!description.empty())
        ini << "Description=" << description << "\n";
    for (const auto& [key, value] : values)
        ini << key << "=" << value << "\n";
    ini << "\n";
}

namespace {

std::string ClusterScript()
{
    return std::string(QK_TEST_SRC_DIR) + "/pgcluster.sh";
}

// Keyed by process id, so the stop registered at exit finds the same file that start wrote.
std::string OwnStateFile()
{
    return "/tmp/qk-odbc-pg-state-" + std::to_string(getpid());
}

} // namespace

PgServer& PgServer::Instance()
{
    static PgServer* server = new PgServer;
    return *server;
}

// An existing file named by QK_PG_STATE means an already running cluster is reused and left
// running. Otherwise this process starts its own, aborts if the script fails, and stops it at
// exit.
PgServer::PgServer()
{
    OdbcIni::Instance();
    const char* state = std::getenv("QK_PG_STATE");
    std::string stateFile = state && *state ? state : "";
    if (stateFile.empty() || !std::ifstream(stateFile)) {
        stateFile = OwnStateFile();
        const ProgramResult started = RunProgram({ClusterScript(), "start", stateFile});
        if (started.exitCode != 0)
            std::abort();
        std::atexit([] { RunProgram({ClusterScript(), "stop", OwnStateFile()}); });
    }
    // The first whitespace-delimited word of the state file becomes m_folder, used as the host by
    // both ConnectString and Psql.
    std::ifstream(stateFile) >> m_folder;
}

std::string PgServer::ConnectString() const
{
    return "TYP=ODBC;DRIVER={PostgreSQL ANSI};Servername=" + m_folder +
           ";Port=" + std::to_string(PG_PORT) +
           ";Database=postgres;UID=qk;PWD=unused;BoolsAsChar=0";
}

// psql runs quiet, unaligned, tuples only and without psqlrc. It stops at the first error and
// reads the SQL from standard input, with notices below warning suppressed.
ProgramResult PgServer::Psql(const std::string& sql) const
{
    return RunProgram({"psql", "-h", m_folder, "-p", std::to_string(PG_PORT), "-U", "qk", "-d",
                       "postgres", "-qAtX", "-v", "ON_ERROR_STOP=1", "-f", "-"},
                      "SET client_min_messages = warning;\n" + sql);
}

// If Open fails, the connection is deleted and Get() returns null. Error() then reports the
// environment's status, not the connection's.
EngineConnection::EngineConnection(const std::string& connect)
{
    OdbcIni::Instance();
    m_connection = m_environment->CreateConnection(connect);
    if (m_connection && !m_connection->Open()) {
        m_connection->Delete();
        m_connection = nullptr;
    }
}

EngineConnection::~EngineConnection()
{
    if (m_connection)
        m_connection->Delete();
}

std::string EngineConnection::Error() const
{
    if (m_connection)
        return m_connection->Status().aSqlState + " " + m_connection->Status().aMessage;
    return m_environment->aStatus.aSqlState + " " + m_environment->aStatus.aMessage;
}

// Null, empty or missing values show as "NULL". Values that ZbxMemoryStream can wrap are copied
// byte for byte; anything else goes through GetString.
std::string Show(const ZdbVariable* value)
{
    if (!value || value->IsNull() || value->IsEmpty())
        return "NULL";
    if (auto stream = ZbxMemoryStream::FromValues(value->Data()))
        return std::string(reinterpret_cast<const char*>(stream->Data()), stream->Size());
    return value->GetString();
}

// On a failed create or open, an empty list is returned and error, when given, receives the
// SQLSTATE and message.
std::vector<std::vector<std::string>> ReadAll(ZdbConnection& connection, const std::string& sql,
                                              std::string* error, uint16_t options)
{
    std::vector<std::vector<std::string>> rows;
    CursorPtr cursor(connection.CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, options));
    if (!cursor || !cursor->Open(sql)) {
        if (error)
            *error = cursor ? cursor->Status().aSqlState + " " + cursor->Status().aMessage
                            : std::string("no cursor");
        return rows;
    }
    return ReadRows(*cursor);
}

std::vector<std::vector<std::string>> ReadRows(ZdbCursor& cursor)
{
    std::vector<std::vector<std::string>> rows;
    const uint16_t count = cursor.ResultColumns()->Count();
    while (cursor.CurrentRow() && !cursor.IsEOF()) {
        std::vector<std::string> row;
        // Reads columns 1 to Count minus 1, so a Count of 3 gives two values per row.
        for (uint16_t k = 1; k < count; ++k)
            row.push_back(Show(cursor.Variable(k)));
        rows.push_back(row);
        // A failed move ends the loop as well as EOF does, so a forward-only error returns the
        // rows read so far.
        if (!cursor.Move(ZDB_POS_NEXT, 1))
            break;
    }
    return rows;
}

} // namespace qk::test
