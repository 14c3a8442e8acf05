// The bridge on SQLite through libsqliteodbc, checked against the sqlite3
// program on the same database file: values of every engine type, long data
// across the piece boundaries, texts longer than their declared length,
// the engine's emulation (SQLite's driver offers no positioned changes),
// catalog listings, table definitions, and date parameters.
#include "OdbcTestSupport.h"

#include "dbengine/base/ZdbCapabilities.h"
#include "dbengine/core/ZdbIndex.h"
#include "dbengine/core/ZdbTable.h"
#include "dbengine/drivers/odbc/ZdbODBCCursor.h"
#include "dbengine/drivers/odbc/ZdbODBCDriverManager.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/values/ZbxMemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace qk {
namespace {

using test::CursorPtr;
using test::RunProgram;

// Each test gets a fresh folder and database file, which the sqlite3 program and the bridge both
// open: the first to set up and check data, the second as the code being checked.
class SqliteBridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeLibrary_ODBC();
        SetODBCDriverManager(String());
        // The path is set before any test body runs, so Sqlite() and Connect() always name the
        // same file.
        m_database = m_folder.File("bridge.db");
    }
    // Runs `sql` in the sqlite3 program; the rows as lines "a|b".
    std::string Sqlite(const std::string& sql)
    {
        // Only the output is returned; the exit code is not checked. sqlite3 by default separates
        // fields with '|'.
        return RunProgram({"sqlite3", "-batch", m_database}, sql).output;
    }
    std::unique_ptr<test::EngineConnection> Connect()
    {
        // The driver is picked by the name "SQLite3", which the private odbcinst.ini maps to the
        // installed library.
        return std::make_unique<test::EngineConnection>("TYP=ODBC;DRIVER=SQLite3;DATABASE=" +
                                                        m_database);
    }

    test::TempDir m_folder{"qk-odbc-sqlite"};
    std::string m_database;
};

TEST_F(SqliteBridge, ValuesOfEveryTypeTravelBothWays)
{
    Sqlite("CREATE TABLE v (id INTEGER PRIMARY KEY, name VARCHAR(20), qty SMALLINT, big BIGINT,"
           " ratio DOUBLE, day DATE, at TIMESTAMP, tm TIME, flag BIT, memo TEXT, data BLOB);");
    auto c = Connect();
    ASSERT_NE(c->Get(), nullptr) << c->Error();

    // The host describes the parameters; every value is sent at execution.
    CursorPtr insert((*c)->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY));
    struct Param {
        const char* name;
        ZdbDatabaseType type;
        long length;
    };
    // The host describes each parameter before Prepare, with VARCHAR's length of 20, so values are
    // sent at execution.
    const Param params[] = {{"id", ZDB_TYPE_INTEGER, 0},        {"name", ZDB_TYPE_VARCHAR, 20},
                            {"qty", ZDB_TYPE_SMALLINT, 0},      {"big", ZDB_TYPE_BIGINT, 0},
                            {"ratio", ZDB_TYPE_DOUBLE, 0},      {"day", ZDB_TYPE_DATE, 0},
                            {"at", ZDB_TYPE_TIMESTAMP, 0},      {"tm", ZDB_TYPE_TIME, 0},
                            {"flag", ZDB_TYPE_BIT, 0},          {"memo", ZDB_TYPE_LONGVARCHAR, 0},
                            {"data", ZDB_TYPE_LONGVARBINARY, 0}};
    for (const Param& p : params) {
        auto column = std::make_unique<ZdbColumn>(p.name, p.type, p.length, 0, ZDB_COLUMN_NULLABLE);
        // Each new column takes the current count as its position, so positions follow the order
        // of insertion.
        column->SetPosition(insert->ParameterColumns()->Count());
        insert->ParameterColumns()->Insert(std::move(column));
    }
    ASSERT_TRUE(insert->Prepare("INSERT INTO v VALUES (?,?,?,?,?,?,?,?,?,?,?)"))
        << insert->Status().aMessage;
    ZdbRow& row = *insert->ParameterRow();
    const std::string memo(3000, 'm');
    const std::string bytes("\x00\x01\xfe\xff", 4);
    row.BindVariable(1)->PutLong(1);
    row.BindVariable(2)->PutString("Pérez");
    row.BindVariable(3)->PutInteger(-7);
    row.BindVariable(4)->PutInt64(9007199254740993LL);
    row.BindVariable(5)->PutDouble(0.25);
    row.BindVariable(6)->PutDate(45306);                 // 2024-01-15
    // 1/86400 of a day is one second, which sqlite3 shows as 12:00:01.000.
    row.BindVariable(7)->PutDate(45306.5 + 1.0 / 86400); // 12:00:01
    row.BindVariable(8)->PutDate(0.75);                  // 18:00:00
    row.BindVariable(9)->PutBool(true);
    row.BindVariable(10)->PutString(memo);
    row.BindVariable(11)->PutObject(std::make_shared<ZbxMemoryStream>(bytes.data(), bytes.size()));
    ASSERT_TRUE(insert->Open()) << insert->Status().aSqlState << " " << insert->Status().aMessage;

    EXPECT_EQ(Sqlite("SELECT id, name, qty, big, ratio, day, at, tm, flag, length(memo), hex(data)"
                     " FROM v;"),
              "1|Pérez|-7|9007199254740993|0.25|2024-01-15|2024-01-15 12:00:01.000|18:00:00|1|3000|"
              "0001FEFF\n");

    CursorPtr read((*c)->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY));
    ASSERT_TRUE(read->Open("SELECT * FROM v")) << read->Status().aMessage;
    EXPECT_EQ(read->Variable(1)->GetLong(), 1);
    EXPECT_EQ(read->Variable(2)->GetString(), "Pérez");
    EXPECT_EQ(read->Variable(3)->GetInteger(), -7);
    EXPECT_EQ(read->Variable(4)->GetInt64(), 9007199254740993LL);
    EXPECT_EQ(read->Variable(5)->GetDouble(), 0.25);
    EXPECT_EQ(read->Variable(6)->GetDate(), 45306);
    // The added second is compared within 1e-9 rather than exactly.
    EXPECT_NEAR(read->Variable(7)->GetDate(), 45306.5 + 1.0 / 86400, 1e-9);
    EXPECT_EQ(read->Variable(8)->GetDate(), 0.75);
    EXPECT_TRUE(read->Variable(9)->GetBool());
    EXPECT_EQ(read->Variable(10)->GetString(), memo);
    // Show returns the stream's bytes, so both the zero byte and the length of 4 are checked.
    EXPECT_EQ(test::Show(read->Variable(11)), bytes);
}

// A column declared INTEGER holds 64-bit values in SQLite: they are read
// as sqlite3 shows them, never wrapped to 32 bits.
TEST_F(SqliteBridge, IntegerColumnsKeepValuesBeyond32Bits)
{
    // The values sit on both sides of the 32-bit limits and reach the 64-bit extremes; any wrap to
    // 32 bits would change at least one of them.
    const char* values[] = {"0",
                            "-1",
                            "2147483647",
                            "-2147483648",
                            "2147483648",
                            "5000000000",
                            "9007199254740993",
                            "-9223372036854775808",
                            "9223372036854775807"};
    std::string insert = "CREATE TABLE n (k INTEGER, v INTEGER);";
    for (size_t i = 0; i < std::size(values); ++i)
        insert += "INSERT INTO n VALUES (" + std::to_string(i) + ", " + values[i] + ");";
    Sqlite(insert);
    std::string expected;
    for (size_t i = 0; i < std::size(values); ++i)
        expected += std::to_string(i) + "|" + values[i] + "\n";
    // sqlite3 itself must first give the values back as written before the bridge is compared with
    // it.
    ASSERT_EQ(Sqlite("SELECT k, v FROM n ORDER BY k;"), expected);

    auto c = Connect();
    ASSERT_NE(c->Get(), nullptr) << c->Error();
    CursorPtr read((*c)->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY));
    ASSERT_TRUE(read->Open("SELECT k, v FROM n ORDER BY k")) << read->Status().aMessage;
    // The column is still reported as ZDB_TYPE_INTEGER while it holds values beyond 32 bits.
    EXPECT_EQ(read->ResultColumns()->GetObject(2)->GetType(), ZDB_TYPE_INTEGER);
    std::string ours;
    // The loop starts only if there is a current row, and ends when Move NEXT fails after the last
    // one.
    for (bool on = read->CurrentRow() != nullptr; on; on = read->Move(ZDB_POS_NEXT, 1))
        ours += read->Variable(1)->GetString() + "|" + read->Variable(2)->GetString() + "\n";
    EXPECT_EQ(ours, expected);
}

TEST_F(SqliteBridge, LongDataCrossesThePieceBoundaries)
{
    // Texts up to 65529 bytes arrive as strings, longer ones as streams;
    // binary data always as streams.
    Sqlite("CREATE TABLE l (id INTEGER PRIMARY KEY, memo TEXT, data BLOB);"
           "INSERT INTO l VALUES (1, printf('%.*c', 1200, 'a'), CAST(printf('%.*c', 512, 'b') AS "
           "BLOB));"
           "INSERT INTO l VALUES (2, printf('%.*c', 65529, 'c'), CAST(printf('%.*c', 70000, 'd') "
           "AS BLOB));"
           "INSERT INTO l VALUES (3, printf('%.*c', 65530, 'e'), zeroblob(0));"
           "INSERT INTO l VALUES (4, '', NULL);");
    auto c = Connect();
    ASSERT_NE(c->Get(), nullptr) << c->Error();
    // NOEMULATION makes the driver's own values show in what is read.
    CursorPtr cursor((*c)->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0,
                                        ZDB_CURSOR_READONLY | ZDB_CURSOR_NOEMULATION));
    ASSERT_TRUE(cursor->Open("SELECT memo, data FROM l ORDER BY id"));
    struct Expected {
        size_t memo;
        uint16_t memoKind;
        long data; // -1: NULL
    };
    // Row 2 holds the longest text that still comes as a string, and row 3, one byte longer, comes
    // as a stream. zeroblob(0) is an empty stream, not NULL; the -1 of row 4 stands for a NULL
    // blob, next to an empty string.
    const Expected expected[] = {{1200, ZBX_STRING, 512},
                                 {65529, ZBX_STRING, 70000},
                                 {65530, ZBX_OBJECTREF, 0},
                                 {0, ZBX_STRING, -1}};
    const char letters[] = "ace";
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(cursor->CurrentRow()) << i;
        const ZdbVariable* memo = cursor->Variable(1);
        EXPECT_EQ(memo->GetType(), expected[i].memoKind) << i;
        const std::string text = test::Show(memo);
        EXPECT_EQ(text.size(), expected[i].memo) << i;
        if (i < 3) {
            EXPECT_EQ(text, std::string(expected[i].memo, letters[i])) << i;
        }
        const ZdbVariable* data = cursor->Variable(2);
        if (expected[i].data < 0) {
            EXPECT_TRUE(data->IsNull()) << i;
        } else {
            EXPECT_EQ(data->GetType(), ZBX_OBJECTREF) << i;
            EXPECT_EQ(long(test::Show(data).size()), expected[i].data) << i;
        }
        cursor->Move(ZDB_POS_NEXT, 1);
    }
    EXPECT_TRUE(cursor->IsEOF());
}

TEST_F(SqliteBridge, TextLongerThanItsDeclaredLengthIsReadWhole)
{
    // SQLite keeps what it is given: the driver's buffer for VARCHAR(5) is
    // too short, and the value is read again rather than cut.
    Sqlite("CREATE TABLE s (id INTEGER PRIMARY KEY, code VARCHAR(5));"
           "INSERT INTO s VALUES (1, 'abcdefgh'), (2, 'ab   ');");
    auto c = Connect();
    ASSERT_NE(c->Get(), nullptr) << c->Error();
    std::string error;
    // Row 1 holds 8 characters under a declared 5; the checks below show it whole and not cut to
    // 5.
    const auto rows = test::ReadAll(*c->Get(), "SELECT code FROM s ORDER BY id", &error);
    ASSERT_EQ(rows.size(), 2u) << error;
    EXPECT_EQ(rows[0][0], "abcdefgh");
    EXPECT_EQ(rows[1][0], "ab   "); // VARCHAR keeps its blanks
}

TEST_F(SqliteBridge, EmulatedCursorScrollsAndChangesRows)
{
    Sqlite("CREATE TABLE p (id INTEGER PRIMARY KEY, name VARCHAR(20));"
           "INSERT INTO p VALUES (1,'one'),(2,'two'),(3,'three'),(4,'four'),(5,'five');");
    auto c = Connect();
    ASSERT_NE(c->Get(), nullptr) << c->Error();
    // The driver offers no positioned changes, so the engine must emulate them.
    ASSERT_FALSE(
        (*c)->IsCapable(ZDB_CAP_POSITIONED_CHANGE)); // no positioned changes in this driver
    CursorPtr cursor((*c)->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 1, 0));
    ASSERT_TRUE(cursor->Open("SELECT id, name FROM p")) << cursor->Status().aMessage;
    // A cursor set is present: this is the engine's emulation in use.
    ASSERT_NE(cursor->CursorSet(), nullptr);
    ASSERT_TRUE(cursor->SetUpdatable(true)) << cursor->Status().aMessage;

    struct Step {
        ZdbCursorPosition pos;
        long n;
        long id;
    };
    // LAST gives 5 and PRIOR 4. ABSOLUTE 2 gives 2, RELATIVE +1 from there gives 3, and FIRST
    // leaves the cursor on id 1 for the edit below.
    for (const Step s :
         {Step{ZDB_POS_LAST, 1, 5}, Step{ZDB_POS_PRIOR, 1, 4}, Step{ZDB_POS_ABSOLUTE, 2, 2},
          Step{ZDB_POS_RELATIVE, 1, 3}, Step{ZDB_POS_FIRST, 1, 1}}) {
        ASSERT_TRUE(cursor->Move(s.pos, s.n)) << s.pos;
        EXPECT_EQ(cursor->Variable(1)->GetLong(), s.id) << s.pos;
    }

    ASSERT_TRUE(cursor->EditRow());
    cursor->Variable(2)->PutString("uno");
    ASSERT_TRUE(cursor->UpdateRow()) << cursor->Status().aMessage;
    ASSERT_TRUE(cursor->Move(ZDB_POS_ABSOLUTE, 3));
    // Position 3 is id 3, which is missing from the final listing; id 6 is added by the append.
    ASSERT_TRUE(cursor->DeleteRow()) << cursor->Status().aMessage;
    ASSERT_TRUE(cursor->AppendRow());
    cursor->Variable(1)->PutLong(6);
    cursor->Variable(2)->PutString("six");
    ASSERT_TRUE(cursor->UpdateRow()) << cursor->Status().aMessage;

    EXPECT_EQ(Sqlite("SELECT id, name FROM p ORDER BY id;"),
              "1|uno\n2|two\n4|four\n5|five\n6|six\n");
}

TEST_F(SqliteBridge, CatalogListingsAgreeWithSqlite)
{
    Sqlite("CREATE TABLE alpha (id INTEGER PRIMARY KEY, label VARCHAR(30) NOT NULL, n INTEGER);"
           "CREATE TABLE beta (x INTEGER);"
           "CREATE UNIQUE INDEX beta_x ON beta (x DESC);"
           "CREATE VIEW gamma AS SELECT id FROM alpha;");
    auto c = Connect();
    ASSERT_NE(c->Get(), nullptr) << c->Error();

    // Only names are kept, sorted so the order in which the driver lists them does not matter.
    auto list = [&](ZdbTableType type) {
        std::vector<std::string> names;
        String name, qualifier;
        for (bool first = true; (*c)->GetTableName(name, qualifier, first, type); first = false)
            names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(list(ZDB_TABLES), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(list(ZDB_VIEWS), (std::vector<std::string>{"gamma"}));
    EXPECT_EQ(list(ZDB_TABLES_AND_VIEWS), (std::vector<std::string>{"alpha", "beta", "gamma"}));

    ZdbTable* table = (*c)->CreateTable();
    ASSERT_TRUE(table->Open("alpha")) << table->Status().aMessage;
    const ZdbColumns& columns = *table->Columns();
    std::string names;
    // The loop starts at 1, skipping slot 0. The key column gets a '*'.
    for (uint16_t k = 1; k < columns.Count(); ++k)
        names += columns[k]->GetName() + (columns[k]->IsKey() ? "*" : "") + "|";
    // The same columns as sqlite3's own table description, the key marked.
    std::string expected;
    for (const char* line : {"id*", "label", "n"})
        expected += std::string(line) + "|";
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Sqlite("SELECT group_concat(name, '|') FROM pragma_table_info('alpha');"),
              "id|label|n\n");
    EXPECT_EQ(columns[3]->GetType(), ZDB_TYPE_INTEGER);
    table->Delete();

    ZdbTable* beta = (*c)->CreateTable();
    ASSERT_TRUE(beta->Open("beta"));
    String indexName;
    // Called with first set to true, GetIndexName gives beta's one index.
    ASSERT_TRUE(beta->GetIndexName(indexName, true));
    EXPECT_EQ(indexName, "beta_x");
    ZdbIndex* index = beta->CreateIndex();
    ASSERT_TRUE(index->Open(indexName)) << index->Status().aMessage;
    EXPECT_TRUE(index->IsUnique());
    // 2 is slot 0 plus the column x.
    ASSERT_EQ(index->Columns()->Count(), 2);
    EXPECT_EQ((*index->Columns())[1]->GetName(), "x");
    beta->Delete();

    EXPECT_FALSE((*c)->GetTypeInfo().empty());

    // isql, unixODBC's own client, lists the same tables and columns.
    const std::string dsn = "catalog" + std::to_string(getpid());
    test::OdbcIni::Instance().AddDataSource(dsn, "SQLite3", "", {{"Database", m_database}});
    // isql runs in batch mode with '|' between fields. The output is split on newlines, and any
    // text after the last newline is dropped.
    auto isql = [&](const std::string& command) {
        std::vector<std::string> fields;
        const std::string out = test::RunProgram({"isql", "-b", "-d|", dsn}, command + "\n").output;
        size_t start = 0;
        for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
            fields.push_back(out.substr(start, end - start));
        return fields;
    };
    std::vector<std::string> fromIsql;
    // The field at token 2 of each "help" line is taken as the table name, sorted, and compared
    // with the engine's listing of tables and views.
    for (const std::string& line : isql("help"))
        fromIsql.push_back(String(line).GetToken(2, '|'));
    std::sort(fromIsql.begin(), fromIsql.end());
    EXPECT_EQ(fromIsql, list(ZDB_TABLES_AND_VIEWS));
    std::string isqlColumns;
    // "help alpha" lists the columns, and token 3 of each line gives their names in order.
    for (const std::string& line : isql("help alpha"))
        isqlColumns += String(line).GetToken(3, '|') + "|";
    EXPECT_EQ(isqlColumns, "id|label|n|");
}

TEST_F(SqliteBridge, CatalogCursorsAreForwardOnlyAndOpenOnce)
{
    Sqlite("CREATE TABLE a (x INTEGER, y TEXT);");
    auto c = Connect();
    ASSERT_NE(c->Get(), nullptr) << c->Error();
    CursorPtr cursor((*c)->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, 3));
    auto* odbc = static_cast<ZdbODBCCursor*>(cursor.get());
    odbc->OpenColumns(nullptr, nullptr, "a", nullptr);
    ASSERT_TRUE(cursor->IsOpen()) << cursor->Status().aMessage;
    // Opening again while already open is refused with S1010.
    odbc->OpenColumns(nullptr, nullptr, "a", nullptr);
    EXPECT_EQ(cursor->Status().aSqlState, "S1010");
    // S1C00 for PRIOR shows the catalog cursor moves forward only.
    EXPECT_FALSE(cursor->Move(ZDB_POS_PRIOR, 1));
    EXPECT_EQ(cursor->Status().aSqlState, "S1C00");
    EXPECT_TRUE(cursor->Move(ZDB_POS_NEXT, 1));
    // After NEXT, the cursor is on the second column of a. Variable 4 is the COLUMN_NAME field of
    // an ODBC column listing.
    EXPECT_EQ(test::Show(cursor->Variable(uint16_t(4))), "y");
}

TEST_F(SqliteBridge, TablesAreCreatedAlteredAndRenamed)
{
    auto c = Connect();
    ASSERT_NE(c->Get(), nullptr) << c->Error();
    ZdbTable* table = (*c)->CreateTable();
    // The name holds double quotes, which must be doubled inside the quoted name of the CREATE
    // TABLE.
    ASSERT_TRUE(table->Create("made \"here\""));
    ZdbColumns& columns = *table->Columns();
    columns.Insert(std::make_unique<ZdbColumn>("name", ZDB_TYPE_VARCHAR, 10, 0, 0));
    columns.Insert(std::make_unique<ZdbColumn>("n", ZDB_TYPE_INTEGER, 0, 0, ZDB_COLUMN_NULLABLE));
    ASSERT_TRUE(table->Update()) << table->Status().aMessage;
    // Names are quoted, inner quotes doubled, NOT NULL where asked.
    EXPECT_EQ(Sqlite("SELECT sql FROM sqlite_master WHERE type = 'table';"),
              "CREATE TABLE \"made \"\"here\"\"\" (\"name\" varchar(10) NOT NULL,\"n\" integer)\n");
    Sqlite("INSERT INTO \"made \"\"here\"\"\" VALUES ('kept', 1);");
    table->Delete();

    table = (*c)->CreateTable();
    ASSERT_TRUE(table->Open("made \"here\"")) << table->Status().aMessage;
    // A changed column would lose its values: refused, nothing run.
    (*table->Columns())[1]->SetName("name");
    // The same name with length 40 in place of 10 is a changed column. It is refused with S1C00
    // and nothing runs, so the row stays "kept|1".
    table->Columns()->ReplaceColumn(std::make_unique<ZdbColumn>("name", ZDB_TYPE_VARCHAR, 40, 0, 0),
                                    1);
    EXPECT_FALSE(table->Update());
    EXPECT_EQ(table->Status().aSqlState, "S1C00");
    EXPECT_EQ(Sqlite("SELECT * FROM \"made \"\"here\"\"\";"), "kept|1\n");
    table->Delete();

    table = (*c)->CreateTable();
    ASSERT_TRUE(table->Open("made \"here\""));
    ASSERT_TRUE(table->Rename("renamed")) << table->Status().aMessage;
    // sqlite_master lists only "renamed", so the old table is gone, and the row was carried over.
    EXPECT_EQ(Sqlite("SELECT name FROM sqlite_master WHERE type = 'table';"), "renamed\n");
    EXPECT_EQ(Sqlite("SELECT * FROM renamed;"), "kept|1\n");
    table->Delete();
}

TEST_F(SqliteBridge, PreparedStatementsRunAgainWithNewValues)
{
    Sqlite("CREATE TABLE r (id INTEGER PRIMARY KEY, name VARCHAR(20));"
           "INSERT INTO r VALUES (1, 'a'), (2, 'longer name'), (3, 'b');");
    auto c = Connect();
    ASSERT_NE(c->Get(), nullptr) << c->Error();
    // The same describe step as in the first test: each parameter takes the current count as its
    // position.
    auto describe = [](ZdbCursor& cursor, const char* name, ZdbDatabaseType type, long length) {
        auto column = std::make_unique<ZdbColumn>(name, type, length, 0, ZDB_COLUMN_NULLABLE);
        column->SetPosition(cursor.ParameterColumns()->Count());
        cursor.ParameterColumns()->Insert(std::move(column));
    };

    // A query read part way, then run again: the new rows only, from the first.
    CursorPtr query((*c)->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY));
    describe(*query, "name", ZDB_TYPE_VARCHAR, 20);
    ASSERT_TRUE(query->Prepare("SELECT id FROM r WHERE name <> ? ORDER BY id"));
    query->ParameterRow()->BindVariable(1)->PutString("longer name");
    ASSERT_TRUE(query->Open()) << query->Status().aMessage;
    // Rows 1 and 3 match, but only the first is read before the statement runs again.
    EXPECT_EQ(query->Variable(1)->GetLong(), 1);
    // A text of another length than the last announces its own.
    query->ParameterRow()->BindVariable(1)->PutString("a");
    ASSERT_TRUE(query->Open()) << query->Status().aMessage;
    EXPECT_EQ(test::ReadRows(*query), (std::vector<std::vector<std::string>>{{"2"}, {"3"}}));

    // A change run three times inserts three rows.
    CursorPtr insert((*c)->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY));
    describe(*insert, "id", ZDB_TYPE_INTEGER, 0);
    describe(*insert, "name", ZDB_TYPE_VARCHAR, 20);
    ASSERT_TRUE(insert->Prepare("INSERT INTO r VALUES (?, ?)"));
    for (long id : {10, 11, 12}) {
        insert->ParameterRow()->BindVariable(1)->PutLong(id);
        // Ids 10, 11 and 12 get names of 1, 2 and 3 letters, so the texts differ in length on each
        // run.
        insert->ParameterRow()->BindVariable(2)->PutString(std::string(size_t(id - 9), 'x'));
        ASSERT_TRUE(insert->Open()) << id << " " << insert->Status().aMessage;
        EXPECT_EQ(insert->GetRowCount(), 1) << id;
    }
    EXPECT_EQ(Sqlite("SELECT id, name FROM r WHERE id >= 10;"), "10|x\n11|xx\n12|xxx\n");
}

TEST_F(SqliteBridge, DateParametersTakeDateTextAndRefuseOtherText)
{
    Sqlite("CREATE TABLE d (id INTEGER, day DATE);"
           "INSERT INTO d VALUES (1, '2024-01-15'), (2, '2023-12-31');");
    auto c = Connect();
    ASSERT_NE(c->Get(), nullptr) << c->Error();
    CursorPtr cursor((*c)->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0,
                                        ZDB_CURSOR_READONLY | ZDB_CURSOR_NOEMULATION));
    auto column = std::make_unique<ZdbColumn>("day", ZDB_TYPE_DATE, 0, 0, ZDB_COLUMN_NULLABLE);
    // The only parameter is given position 1 and type DATE.
    column->SetPosition(1);
    cursor->ParameterColumns()->Insert(std::move(column));
    ASSERT_TRUE(cursor->Prepare("SELECT id FROM d WHERE day = ?"));
    // The ISO form and the year-first form with slashes name the same day.
    // The prepared statement runs again with each value.
    for (const char* text : {"2024-01-15", "2024/01/15"}) {
        // Both texts must find id 1 on the same prepared statement.
        cursor->ParameterRow()->BindVariable(1)->PutString(text);
        ASSERT_TRUE(cursor->Open())
            << text << " " << cursor->Status().aSqlState << " " << cursor->Status().aMessage;
        ASSERT_TRUE(cursor->CurrentRow()) << text;
        EXPECT_EQ(cursor->Variable(1)->GetLong(), 1) << text;
    }

    cursor->ParameterRow()->BindVariable(1)->PutString("not a date");
    EXPECT_FALSE(cursor->Open());
    // Text that is not a date is refused with 22007, invalid datetime format, and not compared as
    // text.
    EXPECT_EQ(cursor->Status().aSqlState, "22007");
}

} // namespace
} // namespace qk
