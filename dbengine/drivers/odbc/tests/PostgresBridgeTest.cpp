// The bridge on PostgreSQL 15 through psqlODBC, checked against psql on the
// same cluster: values of every engine type, catalogs against
// information_schema, table and index definitions, positioned changes
// through the driver's keyset cursors, scrolling and bookmarks, and a query
// that gives the same rows on the text driver.
#include "OdbcTestSupport.h"

#include "dbengine/base/ZdbCapabilities.h"
#include "dbengine/core/ZdbColumn.h"
#include "dbengine/core/ZdbIndex.h"
#include "dbengine/core/ZdbTable.h"
#include "dbengine/drivers/odbc/ZdbODBCCursor.h"
#include "dbengine/drivers/odbc/ZdbODBCDriverManager.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/values/ZbxMemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qk {
namespace {

using test::CursorPtr;
using test::PgServer;

// Each test opens its own engine connection to the one shared cluster, and makes again any tables
// it reads, so the tests do not depend on their order.
class PostgresBridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The driver manager library is released and its setting reset before each connection, so
        // no test starts with driver manager state left by an earlier one.
        FreeLibrary_ODBC();
        SetODBCDriverManager(String());
        m_connection =
            std::make_unique<test::EngineConnection>(PgServer::Instance().ConnectString());
        // A fatal failure in SetUp keeps gtest from running the test body, so C() is never reached
        // with a null connection.
        ASSERT_NE(m_connection->Get(), nullptr) << m_connection->Error();
    }
    ZdbConnection& C() { return *m_connection->Get(); }
    // psql's answer; a failure of psql fails the test.
    std::string Psql(const std::string& sql)
    {
        // An EXPECT rather than an ASSERT: the test goes on, and the output is still returned, so
        // the comparison that follows fails with its own message as well.
        const test::ProgramResult r = PgServer::Instance().Psql(sql);
        EXPECT_EQ(r.exitCode, 0) << sql;
        return r.output;
    }
    CursorPtr Cursor(ZdbCursorType type, uint16_t options)
    {
        // The cursor is owned by the CursorPtr, which calls Delete on it when it goes out of
        // scope.
        return CursorPtr(C().CreateCursor(ZDB_CURSOR_ON_STATEMENT, type, options));
    }

    std::unique_ptr<test::EngineConnection> m_connection;
};

TEST_F(PostgresBridge, ValuesOfEveryTypeMatchPsql)
{
    Psql("DROP TABLE IF EXISTS pv; CREATE TABLE pv (id integer PRIMARY KEY, name varchar(20),"
         " code char(5), qty smallint, big bigint, price numeric(10,2), r real,"
         " d double precision, day date, tm time, at timestamp, flag boolean, memo text,"
         " data bytea);");
    CursorPtr insert = Cursor(0, ZDB_CURSOR_READONLY);
    ASSERT_TRUE(insert->Prepare("INSERT INTO pv VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"))
        << insert->Status().aMessage;
    // The count holds the 14 placeholders plus slot 0, which every loop over columns and variables
    // here skips.
    ASSERT_EQ(insert->ParameterColumns()->Count(), 15);
    ZdbRow& row = *insert->ParameterRow();
    // 1200 letters and then "end" make 1203 characters, so psql's length() and right() below show
    // whether the end of the long text arrived.
    const std::string memo = std::string(1200, 'x') + "end";
    // The length 5 must be given because the literal starts with a zero byte, and the char*
    // constructor alone would stop there.
    const std::string bytes("\x00\x01\x7f\x80\xff", 5);
    row.BindVariable(1)->PutLong(1);
    row.BindVariable(2)->PutString("Pérez");
    row.BindVariable(3)->PutString("ab");
    row.BindVariable(4)->PutInteger(-7);
    row.BindVariable(5)->PutInt64(9007199254740993LL);
    // A double into numeric(10,2): psql shows 1234.50, and the engine reads it back as 1234.5.
    row.BindVariable(6)->PutDouble(1234.5);
    row.BindVariable(7)->PutSingle(0.5f);
    row.BindVariable(8)->PutDouble(0.125);
    row.BindVariable(9)->PutDate(2);     // 1900-01-01
    row.BindVariable(10)->PutDate(0.75); // 18:00:00
    // The whole part of the serial is the day and the fraction is the time of day, so .5 gives the
    // 12:00:00 that psql shows below.
    row.BindVariable(11)->PutDate(45306.5);
    row.BindVariable(12)->PutBool(true);
    row.BindVariable(13)->PutString(memo);
    row.BindVariable(14)->PutObject(std::make_shared<ZbxMemoryStream>(bytes.data(), bytes.size()));
    // With no SQL given, Open runs the statement that was prepared, with the values bound above.
    ASSERT_TRUE(insert->Open()) << insert->Status().aSqlState << " " << insert->Status().aMessage;

    // psql shows char(5) padded to "ab   "; the engine's reading below expects "ab" with no
    // padding.
    EXPECT_EQ(Psql("SELECT id, name, code, qty, big, price, r, d, day, tm, at, flag, length(memo),"
                   " right(memo, 3), encode(data, 'hex') FROM pv"),
              "1|Pérez|ab   |-7|9007199254740993|1234.50|0.5|0.125|1900-01-01|18:00:00|"
              "2024-01-15 12:00:00|t|1203|end|00017f80ff\n");

    CursorPtr read = Cursor(0, ZDB_CURSOR_READONLY);
    ASSERT_TRUE(read->Open("SELECT * FROM pv")) << read->Status().aMessage;
    // The values read back are the engine's forms: dates and times as the serials that were
    // written, the boolean as TRUE, numeric without its trailing zero, and the memo and bytes
    // whole.
    const std::vector<std::string> shown = {"1",       "Pérez", "ab",    "-7", "9007199254740993",
                                            "1234.5",  "0.5",   "0.125", "2",  "0.75",
                                            "45306.5", "TRUE",  memo,    bytes};
    for (uint16_t k = 1; k <= shown.size(); ++k)
        EXPECT_EQ(test::Show(read->Variable(k)), shown[k - 1]) << k;
    EXPECT_EQ(read->Variable(5)->GetType(), ZBX_INT64);
}

TEST_F(PostgresBridge, CatalogsMatchInformationSchema)
{
    Psql(
        "DROP VIEW IF EXISTS cv; DROP TABLE IF EXISTS ca, cb;"
        "CREATE TABLE ca (id integer PRIMARY KEY, label varchar(30) NOT NULL, amount numeric(8,3));"
        "CREATE TABLE cb (a integer, b integer);"
        "CREATE UNIQUE INDEX cb_ab ON cb (a, b DESC); CREATE INDEX cb_b ON cb (b);"
        "CREATE VIEW cv AS SELECT id FROM ca;");
    std::vector<std::string> tables;
    String name, qualifier;
    // GetTableName is called with first set to true once and with false after that; the loop ends
    // when it returns false.
    for (bool first = true; C().GetTableName(name, qualifier, first, ZDB_TABLES); first = false)
        tables.push_back(qualifier + "|" + name);
    std::sort(tables.begin(), tables.end());
    std::string listed;
    for (const std::string& t : tables)
        listed += t + "\n";
    // psql builds catalog|schema.table for base tables in schema qk. So the engine's qualifier
    // must be the catalog, its name must carry the schema, and the view cv must be left out.
    EXPECT_EQ(listed, Psql("SELECT table_catalog || '|' || table_schema || '.' || table_name FROM"
                           " information_schema.tables WHERE table_schema = 'qk' AND table_type ="
                           " 'BASE TABLE' ORDER BY 1"));

    ZdbTable* table = C().CreateTable();
    ASSERT_TRUE(table->Open("ca")) << table->Status().aMessage;
    std::string columns;
    // The loop starts at 1 because slot 0 of the column list is not a table column.
    for (uint16_t k = 1; k < table->Columns()->Count(); ++k) {
        const ZdbColumn& c = *(*table->Columns())[k];
        columns += c.GetName() + "|" + std::to_string(c.GetLength()) + "|" +
                   (c.IsNullable() ? "YES" : "NO") + (c.IsKey() ? "|key" : "") + "\n";
    }
    // An integer column reports length 0, varchar(30) reports 30, and numeric(8,3) reports its
    // precision 8. Only the primary key is marked.
    EXPECT_EQ(columns, "id|0|NO|key\nlabel|30|NO\namount|8|YES\n");
    EXPECT_EQ(Psql("SELECT column_name || '|' || is_nullable FROM information_schema.columns WHERE"
                   " table_name = 'ca' ORDER BY ordinal_position"),
              "id|NO\nlabel|NO\namount|YES\n");
    // Delete releases the table object that CreateTable returned; a new one is made for the next
    // table.
    table->Delete();

    table = C().CreateTable();
    ASSERT_TRUE(table->Open("cb"));
    std::vector<std::string> indexes;
    for (bool first = true; table->GetIndexName(name, first); first = false)
        indexes.push_back(name);
    std::sort(indexes.begin(), indexes.end());
    // The index names come back with the schema in front.
    EXPECT_EQ(indexes, (std::vector<std::string>{"qk.cb_ab", "qk.cb_b"}));
    ZdbIndex* index = table->CreateIndex();
    // The index is opened by an upper-case name with no schema and still found.
    ASSERT_TRUE(index->Open("CB_AB")) << index->Status().aMessage; // any letter case, any schema
    EXPECT_TRUE(index->IsUnique());
    // 3 is slot 0 plus the columns a and b. Only b, which was declared DESC, carries the
    // descending flag.
    ASSERT_EQ(index->Columns()->Count(), 3);
    EXPECT_EQ((*index->Columns())[2]->GetName(), "b");
    EXPECT_NE((*index->Columns())[2]->GetFlags() & ZDB_COLUMN_DESCENDING, 0);
    EXPECT_EQ((*index->Columns())[1]->GetFlags() & ZDB_COLUMN_DESCENDING, 0);
    table->Delete();
}

TEST_F(PostgresBridge, DefinitionsAsPsqlSeesThem)
{
    // The quoted "dt moved" and dt2 are left behind by the renames below, and the view dv by the
    // failed rename, so all are dropped first.
    Psql("DROP VIEW IF EXISTS dv; DROP TABLE IF EXISTS dt, \"dt moved\", dt2;");
    ZdbTable* table = C().CreateTable();
    ASSERT_TRUE(table->Create("dt"));
    // Flags of 0 leave the column NOT NULL, and psql reports it as is_nullable NO. Nothing is sent
    // to the server until Update.
    table->Columns()->Insert(std::make_unique<ZdbColumn>("name", ZDB_TYPE_VARCHAR, 20, 0, 0));
    table->Columns()->Insert(
        std::make_unique<ZdbColumn>("amount", ZDB_TYPE_NUMERIC, 10, 2, ZDB_COLUMN_NULLABLE));
    ASSERT_TRUE(table->Update()) << table->Status().aMessage;
    table->Delete();
    const std::string describe =
        "SELECT column_name || '|' || data_type || '|' || coalesce(character_maximum_length,"
        " numeric_precision) || '|' || is_nullable FROM information_schema.columns WHERE"
        " table_schema = 'qk' AND table_name = '%' ORDER BY ordinal_position";
    auto columnsOf = [&](const std::string& name) {
        std::string sql = describe;
        // Only the first '%' is replaced; the template holds just one, in the table_name test.
        sql.replace(sql.find('%'), 1, name);
        return Psql(sql);
    };
    EXPECT_EQ(columnsOf("dt"), "name|character varying|20|NO\namount|numeric|10|YES\n");
    // The row lets the later renames show that the data was copied.
    Psql("INSERT INTO dt VALUES ('kept', 1.5)");

    // Added and dropped columns; a changed one is refused before anything runs.
    table = C().CreateTable();
    ASSERT_TRUE(table->Open("dt"));
    table->Columns()->ReplaceColumn(
        std::make_unique<ZdbColumn>("amount", ZDB_TYPE_NUMERIC, 12, 2, ZDB_COLUMN_NULLABLE), 2);
    table->Columns()->Insert(
        std::make_unique<ZdbColumn>("extra", ZDB_TYPE_INTEGER, 0, 0, ZDB_COLUMN_NULLABLE));
    EXPECT_FALSE(table->Update());
    EXPECT_EQ(table->Status().aSqlState, "S1C00");
    EXPECT_EQ(columnsOf("dt"), "name|character varying|20|NO\namount|numeric|10|YES\n");
    table->Delete();

    table = C().CreateTable();
    ASSERT_TRUE(table->Open("dt"));
    // Dropping amount and adding extra, with no changed column, is accepted. psql then reports the
    // integer column's precision as 32.
    table->Columns()->RemoveColumn(2);
    table->Columns()->Insert(
        std::make_unique<ZdbColumn>("extra", ZDB_TYPE_INTEGER, 0, 0, ZDB_COLUMN_NULLABLE));
    ASSERT_TRUE(table->Update()) << table->Status().aMessage;
    EXPECT_EQ(columnsOf("dt"), "name|character varying|20|NO\nextra|integer|32|YES\n");

    // Rename: copy and drop in one transaction. Quoted names keep their
    // case, so a change of case alone is a rename too.
    ASSERT_TRUE(table->Rename("DT")) << table->Status().aMessage;
    // pg_tables shows "DT" in upper case, because the name was quoted when the table was made
    // again.
    EXPECT_EQ(Psql("SELECT tablename FROM pg_tables WHERE lower(tablename) = 'dt'"), "DT\n");
    ASSERT_TRUE(table->Rename("dt moved")) << table->Status().aMessage;
    // The row inserted through psql survived both copies.
    EXPECT_EQ(Psql("SELECT name FROM \"dt moved\""), "kept\n");
    EXPECT_EQ(Psql("SELECT count(*) FROM pg_tables WHERE tablename = 'dt'"), "0\n");
    table->Delete();

    // A drop that fails (a view depends on the table) leaves the old table
    // as it was and no copy behind, and says so.
    Psql("CREATE VIEW dv AS SELECT name FROM \"dt moved\"");
    table = C().CreateTable();
    ASSERT_TRUE(table->Open("dt moved"));
    // The copy to dt2 happens, but dropping "dt moved" fails because of the view, so Rename
    // reports ZDB_ERROR. The checks that follow show no dt2 left behind and the old table with its
    // row.
    EXPECT_FALSE(table->Rename("dt2"));
    EXPECT_EQ(table->Status().eCode, ZDB_ERROR);
    EXPECT_EQ(Psql("SELECT count(*) FROM pg_tables WHERE tablename = 'dt2'"), "0\n");
    EXPECT_EQ(Psql("SELECT name FROM \"dt moved\""), "kept\n");

    // An index created, seen by the server, and dropped.
    ZdbIndex* index = table->CreateIndex();
    ASSERT_TRUE(index->Create("dt_name"));
    index->SetFlags(ZdbIndex::INDEX_UNIQUE);
    // Slot 1 is the name column. Its copy gets the descending flag, which shows as DESC in the
    // indexdef from the server.
    auto column = std::make_unique<ZdbColumn>(*(*table->Columns())[1]);
    column->SetFlags(uint8_t(column->GetFlags() | ZDB_COLUMN_DESCENDING));
    index->Columns()->Insert(std::move(column));
    ASSERT_TRUE(index->Update()) << index->Status().aMessage;
    EXPECT_EQ(Psql("SELECT indexdef FROM pg_indexes WHERE indexname = 'dt_name'"),
              "CREATE UNIQUE INDEX dt_name ON qk.\"dt moved\" USING btree (name DESC)\n");
    // The count of 0 that follows shows the DROP reached the server.
    ASSERT_TRUE(index->Drop()) << index->Status().aMessage;
    EXPECT_EQ(Psql("SELECT count(*) FROM pg_indexes WHERE indexname = 'dt_name'"), "0\n");
    table->Delete();
}

TEST_F(PostgresBridge, PositionedChangesReachTheServer)
{
    Psql("DROP TABLE IF EXISTS pc; CREATE TABLE pc (id integer PRIMARY KEY, name varchar(10),"
         " memo text); INSERT INTO pc VALUES (1, 'one', 'first'), (2, 'two', 'second'),"
         " (3, 'three', 'third');");
    ASSERT_TRUE(C().IsCapable(ZDB_CAP_POSITIONED_CHANGE)); // psqlODBC changes rows by position
    // A cursor of type 1 with options 0 can be changed. In this test it drives psqlODBC's keyset
    // cursors.
    CursorPtr cursor = Cursor(1, 0);
    ASSERT_TRUE(cursor->Open("SELECT id, name, memo FROM pc ORDER BY id"))
        << cursor->Status().aMessage;
    // No cursor set means the engine does not emulate the changes here: they go to the driver.
    ASSERT_EQ(cursor->CursorSet(), nullptr);
    ASSERT_TRUE(cursor->SetUpdatable(true)) << cursor->Status().aMessage;

    // One column edited: only it changes.
    ASSERT_TRUE(cursor->Move(ZDB_POS_ABSOLUTE, 2));
    ASSERT_TRUE(cursor->EditRow());
    cursor->Variable(2)->PutString("TWO");
    // psql shows memo still "second", so only the edited column was written.
    ASSERT_TRUE(cursor->UpdateRow()) << cursor->Status().aSqlState << cursor->Status().aMessage;
    EXPECT_EQ(Psql("SELECT id, name, memo FROM pc ORDER BY id"),
              "1|one|first\n2|TWO|second\n3|three|third\n");

    // A long text goes as data at execution; NULL as NULL.
    const std::string memo(2000, 'm');
    ASSERT_TRUE(cursor->EditRow());
    cursor->Variable(3)->PutString(memo);
    // The name is set to NULL in the same update that sends the long memo; psql reads it as 'NULL'
    // through coalesce.
    cursor->Variable(2)->PutNull();
    ASSERT_TRUE(cursor->UpdateRow()) << cursor->Status().aSqlState << cursor->Status().aMessage;
    EXPECT_EQ(Psql("SELECT coalesce(name, 'NULL'), length(memo) FROM pc WHERE id = 2"),
              "NULL|2000\n");

    // A text longer than its column is not cut: the server refuses it.
    ASSERT_TRUE(cursor->Move(ZDB_POS_ABSOLUTE, 1));
    ASSERT_TRUE(cursor->EditRow());
    // 15 characters into varchar(10). The SQLSTATE class 22 is the data exception the server
    // raises; nothing is cut to fit.
    cursor->Variable(2)->PutString("fifteen letters");
    EXPECT_FALSE(cursor->UpdateRow());
    EXPECT_EQ(cursor->Status().aSqlState.substr(0, 2), "22");
    // CancelRow drops the refused edit, and psql confirms that row 1 still reads "one".
    cursor->CancelRow();
    EXPECT_EQ(Psql("SELECT name FROM pc WHERE id = 1"), "one\n");

    // Row 3 is deleted, then a row is appended with only id and name set, so its memo stays NULL.
    ASSERT_TRUE(cursor->Move(ZDB_POS_ABSOLUTE, 3));
    ASSERT_TRUE(cursor->DeleteRow()) << cursor->Status().aSqlState << cursor->Status().aMessage;
    ASSERT_TRUE(cursor->AppendRow());
    cursor->Variable(1)->PutLong(4);
    cursor->Variable(2)->PutString("four");
    ASSERT_TRUE(cursor->UpdateRow()) << cursor->Status().aSqlState << cursor->Status().aMessage;
    EXPECT_EQ(Psql("SELECT id, coalesce(name, 'NULL') FROM pc ORDER BY id"),
              "1|one\n2|NULL\n4|four\n");
}

TEST_F(PostgresBridge, PreparedStatementsRunAgainWithNewValues)
{
    Psql("DROP TABLE IF EXISTS pr; CREATE TABLE pr (id integer PRIMARY KEY, name varchar(20));"
         " INSERT INTO pr VALUES (1, 'a'), (2, 'bb'), (3, 'a');");
    // A query read part way, then run again: the new rows only, from the first.
    CursorPtr query = Cursor(0, ZDB_CURSOR_READONLY);
    ASSERT_TRUE(query->Prepare("SELECT id FROM pr WHERE name = ? ORDER BY id"))
        << query->Status().aMessage;
    query->ParameterRow()->BindVariable(1)->PutString("a");
    ASSERT_TRUE(query->Open()) << query->Status().aMessage;
    // Only the first row (id 1) is read, while id 3 is still waiting. ReadRows after the second
    // Open must then give just the new result, not the old remainder.
    EXPECT_EQ(query->Variable(1)->GetLong(), 1);
    query->ParameterRow()->BindVariable(1)->PutString("bb");
    ASSERT_TRUE(query->Open()) << query->Status().aMessage;
    EXPECT_EQ(test::ReadRows(*query), (std::vector<std::vector<std::string>>{{"2"}}));

    // A change run again counts the rows of each run.
    CursorPtr update = Cursor(0, ZDB_CURSOR_READONLY);
    ASSERT_TRUE(update->Prepare("UPDATE pr SET name = ? WHERE name = ?"))
        << update->Status().aMessage;
    // to fills the first placeholder (SET) and from fills the second (WHERE). 'a' matches ids 1
    // and 3, which gives 2 rows. 'bb' matches 1 row and 'none' matches 0, and each count is read
    // after its own run.
    const struct {
        const char* from;
        const char* to;
        long rows;
    } runs[] = {{"a", "ccc", 2}, {"bb", "d", 1}, {"none", "e", 0}};
    for (const auto& run : runs) {
        update->ParameterRow()->BindVariable(1)->PutString(run.to);
        update->ParameterRow()->BindVariable(2)->PutString(run.from);
        ASSERT_TRUE(update->Open()) << run.from << " " << update->Status().aMessage;
        EXPECT_EQ(update->GetRowCount(), run.rows) << run.from;
    }
    EXPECT_EQ(Psql("SELECT id, name FROM pr ORDER BY id"), "1|ccc\n2|d\n3|ccc\n");
}

TEST_F(PostgresBridge, BracedPasswordReachesTheServerWhole)
{
    // The cluster asks qk_secret for its password; a password holding ';'
    // and '}' is given braced, "}}" for '}'.
    Psql("DROP ROLE IF EXISTS qk_secret; CREATE ROLE qk_secret LOGIN PASSWORD 'a;b}c'");
    std::string connect = PgServer::Instance().ConnectString();
    // 17 is the length of "UID=qk;PWD=unused". Inside the braces "}}" stands for one '}', so the
    // server should receive a;b}c.
    connect.replace(connect.find("UID=qk;PWD=unused"), 17, "UID=qk_secret;PWD={a;b}}c}");
    {
        // The inner scope closes this connection before the refused attempt is made.
        test::EngineConnection c(connect);
        ASSERT_NE(c.Get(), nullptr) << c.Error();
        EXPECT_EQ(test::ReadAll(*c.Get(), "SELECT current_user"),
                  (std::vector<std::vector<std::string>>{{"qk_secret"}}));
    }
    // The same password without its braces ends at the ';': refused.
    connect.replace(connect.find("PWD={a;b}}c}"), 12, "PWD=a;b}c");
    test::EngineConnection refused(connect);
    // A connection that fails leaves Get() null; its Error() would give the reason.
    EXPECT_EQ(refused.Get(), nullptr);
}

TEST_F(PostgresBridge, KeysetCursorsScrollAndFindBookmarks)
{
    Psql("DROP TABLE IF EXISTS ps; CREATE TABLE ps (id integer PRIMARY KEY);"
         " INSERT INTO ps SELECT generate_series(1, 10);");
    CursorPtr cursor = Cursor(1, ZDB_CURSOR_READONLY);
    ASSERT_TRUE(cursor->Open("SELECT id FROM ps ORDER BY id")) << cursor->Status().aMessage;
    struct Step {
        ZdbCursorPosition pos;
        long n;
        long id;
    };
    // Each step moves from where the one before left off: LAST is 10, PRIOR is 9, ABSOLUTE 3 is 3,
    // RELATIVE +4 from 3 is 7, RELATIVE -2 from 7 is 5, and FIRST is 1.
    for (const Step s :
         {Step{ZDB_POS_LAST, 1, 10}, Step{ZDB_POS_PRIOR, 1, 9}, Step{ZDB_POS_ABSOLUTE, 3, 3},
          Step{ZDB_POS_RELATIVE, 4, 7}, Step{ZDB_POS_RELATIVE, -2, 5}, Step{ZDB_POS_FIRST, 1, 1}}) {
        ASSERT_TRUE(cursor->Move(s.pos, s.n)) << s.pos << " " << cursor->Status().aMessage;
        EXPECT_EQ(cursor->Variable(1)->GetLong(), s.id) << s.pos;
    }
    // The static_cast holds because this connection is the ODBC bridge, so its cursors are
    // ZdbODBCCursor.
    ASSERT_TRUE(static_cast<ZdbODBCCursor*>(cursor.get())->UsesBookmarks());
    ASSERT_TRUE(cursor->Move(ZDB_POS_ABSOLUTE, 6));
    // The bookmark is read from variable 0, the slot the other loops skip.
    const long bookmark = cursor->Variable(0)->GetLong();
    ASSERT_TRUE(cursor->Move(ZDB_POS_FIRST, 1));
    // After moving away to the first row, the bookmark taken at row 6 must lead back to id 6.
    ASSERT_TRUE(cursor->Move(ZDB_POS_BOOKMARK, bookmark)) << cursor->Status().aMessage;
    EXPECT_EQ(cursor->Variable(1)->GetLong(), 6);
    EXPECT_TRUE(cursor->DetermineRowCount());
    EXPECT_EQ(cursor->GetRowCount(), 10);
}

TEST_F(PostgresBridge, TheSameQueryGivesTheSameRowsOnTheFileDrivers)
{
    // qty > 2 keeps apple 3, fig 5 and plum 7, so every driver should give 3 rows ordered apple,
    // fig, plum.
    const char* rows[][2] = {{"apple", "3"}, {"pear", "1"}, {"plum", "7"}, {"fig", "5"}};
    test::TempDir folder("qk-odbc-txt");
    // The first line of the file names the columns, and ';' separates the fields.
    std::string file = "name;qty\n";
    std::string insert = "DROP TABLE IF EXISTS items; CREATE TABLE items (name varchar(10),"
                         " qty integer); INSERT INTO items VALUES ";
    for (size_t i = 0; i < 4; ++i) {
        file += std::string(rows[i][0]) + ";" + rows[i][1] + "\n";
        // A comma goes before every VALUES tuple except the first.
        insert += std::string(i ? "," : "") + "('" + rows[i][0] + "'," + rows[i][1] + ")";
    }
    folder.Write("items.txt", file);
    Psql(insert);
    const std::string query = "SELECT name, qty FROM items WHERE qty > 2 ORDER BY name";

    // The DSN is the folder, and the table items is read from items.txt in it.
    test::EngineConnection text("TYP=TXT;HDR=1;DSN=" + folder.Path());
    ASSERT_NE(text.Get(), nullptr) << text.Error();
    std::string error;
    const auto fromText = test::ReadAll(*text.Get(), query, &error);
    ASSERT_FALSE(fromText.empty()) << error;
    const auto fromServer = test::ReadAll(C(), query, &error);
    // The comparison is on text, so the server and the text file must also agree on how qty's
    // numbers are written.
    EXPECT_EQ(fromServer, fromText) << error;
    EXPECT_EQ(fromServer.size(), 3u);

    // The same rows in a dBase table made and filled through the engine.
    test::TempDir dbfFolder("qk-odbc-dbf");
    test::EngineConnection dbf("TYP=DBF;DSN=" + dbfFolder.Path());
    ASSERT_NE(dbf.Get(), nullptr) << dbf.Error();
    ZdbTable* table = dbf->CreateTable();
    ASSERT_TRUE(table->Create("items"));
    table->Columns()->Insert(std::make_unique<ZdbColumn>("NAME", ZDB_TYPE_CHAR, 10));
    // QTY is decimal(5,0), so its values must show as "3", "5" and "7", the way the other two
    // drivers gave them.
    table->Columns()->Insert(std::make_unique<ZdbColumn>("QTY", ZDB_TYPE_DECIMAL, 5, 0));
    ASSERT_TRUE(table->Update()) << table->Status().aMessage;
    table->Delete();
    for (const auto& row : rows) {
        // Each INSERT gets its own cursor, which is deleted at the end of its loop turn.
        CursorPtr insert(dbf->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, 0));
        ASSERT_TRUE(insert->Open(std::string("INSERT INTO items (NAME, QTY) VALUES ('") + row[0] +
                                 "', " + row[1] + ")"))
            << insert->Status().aMessage;
    }
    EXPECT_EQ(test::ReadAll(*dbf.Get(), query, &error), fromServer) << error;
}

} // namespace
} // namespace qk
