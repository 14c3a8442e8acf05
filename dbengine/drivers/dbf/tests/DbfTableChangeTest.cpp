// Changes to dBase tables: values the file cannot hold are refused, binary
// memo data survives, ALTER and COMPRESS rebuild the table atomically and
// keep what they must (checked with python3-dbfread), rename and drop move
// every file of the table, and the connection's COMPRESS option.
#include "DbfTestSupport.h"

#include "dbengine/base/ZdbCapabilities.h"
#include "dbengine/core/ZdbColumn.h"
#include "dbengine/core/ZdbCursor.h"
#include "dbengine/drivers/dbf/ZdbDBFSwap.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/values/ZbxMemoryStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace qk::test {
namespace {

namespace fs = std::filesystem;

class DbfChange : public ::testing::Test {
protected:
    // A new connection on each test's own folder; the assert stops the test when the folder cannot
    // be opened.
    void SetUp() override
    {
        m_c = std::make_unique<DbfConnection>(m_dir.Path());
        ASSERT_NE(m_c->Get(), nullptr) << m_c->Error();
    }
    // Creates the table, adds the columns and writes the files with Update; returns "" on success,
    // else the SQLSTATE and message, or only the message if Create itself fails.
    std::string Create(const std::string& name, const std::vector<ZdbColumn>& columns)
    {
        auto t = m_c->Table();
        if (!t->Create(name))
            return t->Status().aMessage;
        for (const ZdbColumn& column : columns)
            t->Columns()->Insert(std::make_unique<ZdbColumn>(column));
        return t->Update() ? "" : t->Status().aSqlState + " " + t->Status().aMessage;
    }
    // Stops the test at the first statement that does not run.
    void Run(const std::vector<std::string>& statements)
    {
        for (const std::string& sql : statements)
            ASSERT_EQ(m_c->Execute(sql), "") << sql;
    }
    // python3-dbfread's view of name.dbf, deleted records included unless withDeleted is false.
    std::string View(const std::string& name, bool withDeleted = true)
    {
        return DbfreadView(m_dir.File(name + ".dbf"), withDeleted);
    }
    // Replaces the columns of table `name` and updates it.
    std::string Alter(const std::string& name, const std::vector<ZdbColumn>& columns)
    {
        // Column 0 is kept and every later one removed before the new list goes in, so Update sees
        // the whole new layout and maps the old fields onto it.
        auto t = m_c->Table();
        if (!t->Open(name))
            return t->Status().aMessage;
        while (t->Columns()->Count() > 1)
            t->Columns()->RemoveColumn(1);
        for (const ZdbColumn& column : columns)
            t->Columns()->Insert(std::make_unique<ZdbColumn>(column));
        return t->Update() ? "" : t->Status().aSqlState + " " + t->Status().aMessage;
    }
    // Sorted names of every file in the folder, so a test can check that no swap or work file is
    // left behind.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(m_dir.Path()))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    TempDir m_dir;
    std::unique_ptr<DbfConnection> m_c;
};

TEST_F(DbfChange, ValuesTheFieldCannotHoldAreRefusedAndNothingIsWritten)
{
    ASSERT_EQ(Create("t", {ZdbColumn("N", ZDB_TYPE_DECIMAL, 6, 2), ZdbColumn("D", ZDB_TYPE_DATE),
                           ZdbColumn("M", ZDB_TYPE_LONGVARCHAR)}),
              "");
    // The bytes after creation, compared at the end to show that no refused insert touched the
    // table file.
    const std::string before = ReadFile(m_dir.File("t.dbf"));
    auto t = m_c->Table();
    ASSERT_TRUE(t->Open("t"));
    ASSERT_TRUE(t->Lock(0));
    // N(6,2) holds 6 characters, so 1234567 cannot fit; the dates 3000000 and -700000 lie outside
    // 0001-01-01 to 9999-12-31; and the dBase III memo file refuses text with 0x1a.
    const struct {
        uint16_t column;
        std::function<void(ZdbVariable&)> put;
        const char* state;
    } cases[] = {
        {1, [](ZdbVariable& v) { v.PutDouble(1234567.0); }, "22003"},
        {1, [](ZdbVariable& v) { v.PutString("many"); }, "22018"},
        {2, [](ZdbVariable& v) { v.PutDate(3000000.0); }, "22008"},
        {2, [](ZdbVariable& v) { v.PutDate(-700000.0); }, "22008"},
        {3, [](ZdbVariable& v) { v.PutString("ends\x1a here"); }, "22001"},
    };
    for (const auto& k : cases) {
        ZdbRow row(t->DescribedColumns(), true);
        // The memo is set before the bad value, so a refusal must also leave no memo block: the
        // .dbt stays at its 512-byte header.
        row.Variable(3)->PutString("a memo written before the refusal");
        k.put(*row.Variable(k.column));
        EXPECT_FALSE(t->InsertRow(row)) << k.state;
        EXPECT_EQ(std::string(t->Status().aSqlState), k.state);
    }
    t->Release();
    EXPECT_EQ(ReadFile(m_dir.File("t.dbf")), before);
    EXPECT_EQ(ReadFile(m_dir.File("t.dbt")).size(), 512u);
}

TEST_F(DbfChange, BinaryMemoDataSurvivesInAFoxProMemoFile)
{
    ASSERT_EQ(Create("bin",
                     {ZdbColumn("K", ZDB_TYPE_CHAR, 4), ZdbColumn("DATA", ZDB_TYPE_LONGVARBINARY)}),
              "");
    // A binary memo column gives the table a FoxPro .fpt memo file.
    EXPECT_TRUE(fs::exists(m_dir.File("bin.fpt")));
    // NUL, 0x1a and 0xff bytes, which a dBase III memo cannot hold.
    const std::string data("\0\x1a\xff\x01 end\0", 9);
    {
        auto t = m_c->Table();
        ASSERT_TRUE(t->Open("bin"));
        ASSERT_TRUE(t->Lock(0));
        ZdbRow row(t->DescribedColumns(), true);
        row.Variable(1)->PutString("one");
        row.Variable(2)->PutObject(std::make_shared<ZbxMemoryStream>(data.data(), data.size()));
        ASSERT_TRUE(t->InsertRow(row)) << t->Status().aMessage;
        t->Release();
    }
    // The engine and python3-dbfread both show the same bytes in hex.
    EXPECT_EQ(EngineView(*m_c, "bin"), " one|bytes:001aff0120656e6400\n");
    EXPECT_EQ(View("bin"), " one|bytes:001aff0120656e6400\n");
    // A compression keeps the kind of memo file.
    auto t = m_c->Table();
    ASSERT_TRUE(t->Open("bin"));
    ASSERT_TRUE(t->Compress()) << t->Status().aMessage;
    EXPECT_EQ(View("bin"), " one|bytes:001aff0120656e6400\n");
}

TEST_F(DbfChange, MissingMemoFileOpensWithAWarning)
{
    ASSERT_EQ(Create("t", {ZdbColumn("K", ZDB_TYPE_CHAR, 4), ZdbColumn("M", ZDB_TYPE_LONGVARCHAR)}),
              "");
    Run({"INSERT INTO t (K, M) VALUES ('a', 'text')"});
    // The memo file goes after a row already refers to it.
    fs::remove(m_dir.File("t.dbt"));
    auto t = m_c->Table();
    ASSERT_TRUE(t->Open("t"));
    // The open still succeeds, with info naming the missing file; the memo column is no longer
    // updatable and reads NULL.
    EXPECT_EQ(t->Status().eCode, ZDB_SUCCESS_WITH_INFO);
    EXPECT_NE(t->Status().aMessage.find("t.dbt"), String::npos) << t->Status().aMessage;
    EXPECT_FALSE(t->DescribedColumns()->GetObject(2)->GetFlags() & ZDB_COLUMN_UPDATABLE);
    EXPECT_EQ(EngineView(*m_c, "t"), " a|NULL\n");
}

TEST_F(DbfChange, AlterKeepsRecordsAndMapsColumns)
{
    ASSERT_EQ(Create("t", {ZdbColumn("A", ZDB_TYPE_CHAR, 5), ZdbColumn("D", ZDB_TYPE_DATE),
                           ZdbColumn("T", ZDB_TYPE_CHAR, 8), ZdbColumn("N", ZDB_TYPE_DECIMAL, 5, 1),
                           ZdbColumn("M", ZDB_TYPE_LONGVARCHAR)}),
              "");
    // four has N = 123, which the narrow alteration below cannot hold; two is deleted before the
    // first alteration.
    Run({"INSERT INTO t (A, D, T, N, M) VALUES ('one', '1998-01-01', '19990202', 1.5, 'm1')",
         "INSERT INTO t (A, D, T, N, M) VALUES ('two', '2000-12-31', 'x', 2, 'm2')",
         "INSERT INTO t (A, N) VALUES ('three', 3)", "INSERT INTO t (A, N) VALUES ('four', 123)",
         "DELETE FROM t WHERE A = 'two'"});
    // B takes A's place (same type as described, same position); D
    // becomes text; T
    // becomes a date (text cannot feed a date: NULL); N is claimed by NEW
    // by position and by N2 by name: the later claim wins; M stays.
    ASSERT_EQ(
        Alter("t", {ZdbColumn("B", ZDB_TYPE_VARCHAR, 5), ZdbColumn("D", ZDB_TYPE_CHAR, 10),
                    ZdbColumn("T", ZDB_TYPE_DATE), ZdbColumn("NEW", ZDB_TYPE_DECIMAL, 5, 1),
                    ZdbColumn("M", ZDB_TYPE_LONGVARCHAR), ZdbColumn("N", ZDB_TYPE_DECIMAL, 6, 2)}),
        "");
    const std::string view = View("t");
    // First line traced: B takes one, D's date becomes the text 1998-01-01, T's text 19990202
    // gives NULL, NEW gets nothing, M keeps m1 and N(6,2) gets 1.5.
    EXPECT_EQ(view.substr(0, view.find('\n')), " one|1998-01-01|NULL|NULL|m1|1.5") << view;
    EXPECT_NE(view.find("*two|"), std::string::npos) << view; // deleted stays deleted
    EXPECT_NE(view.find(" three|NULL|NULL|NULL|NULL|3\n"), std::string::npos) << view;
    EXPECT_EQ(EngineView(*m_c, "t"), view);
    // Only the table's two files remain after the rebuild.
    EXPECT_EQ(Files(), (std::vector<std::string>{"t.dbf", "t.dbt"}));
    // An alteration that would lose values is refused: the table stays.
    const std::string dbf = ReadFile(m_dir.File("t.dbf"));
    // N(2,0) cannot hold 123 from record four, so the whole rebuild is refused with 22003.
    EXPECT_NE(Alter("t", {ZdbColumn("B", ZDB_TYPE_CHAR, 5), ZdbColumn("N", ZDB_TYPE_DECIMAL, 2, 0)})
                  .find("22003"),
              std::string::npos);
    // The table file is byte for byte the same and no work file is left.
    EXPECT_EQ(ReadFile(m_dir.File("t.dbf")), dbf);
    EXPECT_EQ(Files(), (std::vector<std::string>{"t.dbf", "t.dbt"}));
}

TEST_F(DbfChange, CompressKeepsExactlyTheLiveRows)
{
    ASSERT_EQ(Create("t", {ZdbColumn("K", ZDB_TYPE_CHAR, 6), ZdbColumn("M", ZDB_TYPE_LONGVARCHAR)}),
              "");
    {
        auto t = m_c->Table();
        ASSERT_TRUE(t->Open("t"));
        ASSERT_TRUE(t->Lock(0));
        ZdbRow row(t->DescribedColumns(), true);
        // Thirty memos of 600 to 629 bytes, each longer than one 512-byte block.
        for (int k = 0; k < 30; ++k) {
            char key[16];
            std::snprintf(key, sizeof key, "r%d", k);
            row.Variable(1)->PutString(key);
            row.Variable(2)->PutString(std::string(600 + k, char('a' + k % 26)));
            ASSERT_TRUE(t->InsertRow(row)) << t->Status().aMessage;
        }
        t->Release();
    }
    // Deletes r1 and r10 to r19, eleven records, and shortens r2's memo, so the memo file holds
    // blocks no live record uses.
    Run({"DELETE FROM t WHERE K LIKE 'r1%'", "UPDATE t SET M = 'short' WHERE K = 'r2'"});
    // Live rows only; after compressing, the view with deleted records must equal it, so no
    // deleted record may remain.
    const std::string live = View("t", false);
    const size_t memoBefore = ReadFile(m_dir.File("t.dbt")).size();
    auto t = m_c->Table();
    ASSERT_TRUE(t->Open("t"));
    ASSERT_TRUE(t->Compress()) << t->Status().aMessage;
    EXPECT_EQ(View("t"), live);
    // Memos of deleted records and replaced memos are not copied, so the memo file shrinks.
    EXPECT_LT(ReadFile(m_dir.File("t.dbt")).size(), memoBefore);
    EXPECT_EQ(Files(), (std::vector<std::string>{"t.dbf", "t.dbt"}));
}

TEST_F(DbfChange, AnInterruptedRebuildIsFinishedOnTheNextOpen)
{
    ASSERT_EQ(Create("t", {ZdbColumn("K", ZDB_TYPE_CHAR, 4), ZdbColumn("M", ZDB_TYPE_LONGVARCHAR)}),
              "");
    Run({"INSERT INTO t (K, M) VALUES ('old', 'old memo')"});
    // A second table stands for the rebuilt copy.
    ASSERT_EQ(Create("qkdbfnew",
                     {ZdbColumn("K", ZDB_TYPE_CHAR, 4), ZdbColumn("M", ZDB_TYPE_LONGVARCHAR)}),
              "");
    Run({"INSERT INTO qkdbfnew (K, M) VALUES ('new', 'new memo')"});
    // A crash after the memo file was put in place, before the table file.
    WriteFile(m_dir.File("t.dbf.swap"), "qkdbfnew.dbf");
    fs::rename(m_dir.File("qkdbfnew.dbt"), m_dir.File("t.dbt"));
    EXPECT_EQ(EngineView(*m_c, "t"), " new|new memo\n");
    // Neither the swap file nor any qkdbfnew file is left.
    EXPECT_EQ(Files(), (std::vector<std::string>{"t.dbf", "t.dbt"}));
}

TEST_F(DbfChange, RenameAndDropTakeEveryFileOfTheTable)
{
    std::string out;
    ASSERT_TRUE(RunPython("import dbf, sys\n"
                          "t = dbf.Table(sys.argv[1] + '/fox.dbf', 'K C(4); M M', dbf_type='fp')\n"
                          "t.open(dbf.READ_WRITE)\nt.append(('a', 'memo'))\nt.close()\n",
                          {m_dir.Path()}, out))
        << out;
    // The .inf lists one index inside the folder and one outside it.
    WriteFile(m_dir.File("fox.inf"), "[dBase III]\nNDX1=fox1.ndx\nNDX2=../outside.ndx\n");
    WriteFile(m_dir.File("fox1.ndx"), "x");
    WriteFile(m_dir.Path() + "/../outside.ndx", "keep");
    {
        auto t = m_c->Table();
        ASSERT_TRUE(t->Open("fox"));
        ASSERT_TRUE(t->Rename("ren")) << t->Status().aMessage;
    }
    // The table, memo and .inf take the new name; the index file keeps its own.
    EXPECT_EQ(Files(), (std::vector<std::string>{"fox1.ndx", "ren.dbf", "ren.fpt", "ren.inf"}));
    EXPECT_EQ(EngineView(*m_c, "ren"), " a|memo\n");
    auto t = m_c->Table();
    ASSERT_TRUE(t->Open("ren"));
    // Drop removes every file of the table, the listed index included, but leaves the index
    // outside the folder.
    ASSERT_TRUE(t->Drop()) << t->Status().aMessage;
    EXPECT_EQ(Files(), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(m_dir.Path() + "/../outside.ndx"), "keep");
    // That file lies beyond the temporary folder, so it is removed by hand.
    fs::remove(m_dir.Path() + "/../outside.ndx");
}

TEST(DbfConnectionOptions, CompressOnOpenReportsTheTablesItCouldNotCompress)
{
    TempDir dir;
    {
        DbfConnection c(dir.Path());
        ASSERT_NE(c.Get(), nullptr) << c.Error();
        auto t = c.Table();
        ASSERT_TRUE(t->Create("good"));
        t->Columns()->Insert(std::make_unique<ZdbColumn>("K", ZDB_TYPE_CHAR, 4));
        ASSERT_TRUE(t->Update());
        ASSERT_EQ(c.Execute("INSERT INTO good (K) VALUES ('a')"), "");
        ASSERT_EQ(c.Execute("INSERT INTO good (K) VALUES ('b')"), "");
        ASSERT_EQ(c.Execute("DELETE FROM good WHERE K = 'a'"), "");
        // Defaults: code page 437, table names limited to 8 characters, data changes allowed,
        // bookmark moves not.
        EXPECT_EQ(c->GetCharSet(), CHARSET_IBMPC_437);
        EXPECT_EQ(c->GetDatabaseLimits(ZDB_LIMIT_TABLE_NAME), 8);
        EXPECT_TRUE(c->IsCapable(ZDB_CAP_CHANGE_DATA));
        EXPECT_FALSE(c->IsCapable(ZDB_CAP_MOVE_BOOKMARK));
    }
    // A version byte of 0x30, as in DamagedHeadersDoNotOpen, makes this file unreadable.
    WriteFile(dir.File("bad.dbf"), "\x30 not a table");
    // COMPRESS=1 compresses the tables as the connection opens; NOFILENAMELIMIT lifts the name
    // limit, which then reads 0.
    DbfConnection c(dir.Path(), "COMPRESS=1;CHARSET=ANSI;NOFILENAMELIMIT=1");
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    // The connection still opens, with info naming the table it could not compress.
    EXPECT_EQ(c->Status().eCode, ZDB_SUCCESS_WITH_INFO);
    EXPECT_NE(c->Status().aMessage.find("bad"), String::npos) << c->Status().aMessage;
    EXPECT_EQ(c->GetCharSet(), CHARSET_ANSI);
    EXPECT_EQ(c->GetDatabaseLimits(ZDB_LIMIT_TABLE_NAME), 0);
    // good was compressed: the deleted a is gone, not merely flagged.
    EXPECT_EQ(DbfreadView(dir.File("good.dbf")), " b\n");
}

// Records of about 1 KiB: a scan reads them in several blocks. Queries see
// every record across the block ends, and a cursor sees its own changes to
// records it has read before (from a block or from a sorted result's kept
// bytes).
TEST_F(DbfChange, ScansCrossBlockEndsAndSeeTheirOwnChanges)
{
    // Each record is 1 + 6 + 4 × 250 = 1007 bytes.
    constexpr int ROWS = 2600;
    ASSERT_EQ(
        Create("wide", {ZdbColumn("N", ZDB_TYPE_DECIMAL, 6, 0), ZdbColumn("A", ZDB_TYPE_CHAR, 250),
                        ZdbColumn("B", ZDB_TYPE_CHAR, 250), ZdbColumn("C", ZDB_TYPE_CHAR, 250),
                        ZdbColumn("D", ZDB_TYPE_CHAR, 250)}),
        "");
    {
        auto t = m_c->Table();
        ASSERT_TRUE(t->Open("wide"));
        ASSERT_TRUE(t->Lock(ZDB_LOCK_DEFERFLUSH));
        // More than two scan blocks of records, so a full scan crosses at least two block ends.
        ASSERT_GT(ROWS * 1007, int(2 * ZdbDBFTable::SCAN_BLOCK));
        ZdbRow row(t->DescribedColumns(), true);
        for (int k = 1; k <= ROWS; ++k) {
            row.Variable(1)->PutDouble(k);
            char text[16];
            std::snprintf(text, sizeof text, "a%d", k);
            row.Variable(2)->PutString(text);
            // The same number behind d for column D; B and C are never set.
            text[0] = 'd';
            row.Variable(5)->PutString(text);
            ASSERT_TRUE(t->InsertRow(row)) << t->Status().aMessage;
        }
        t->Release();
    }
    // Runs sql and collects column k of every row as text, or the error message if it does not
    // open; the cursor is deleted either way.
    const auto column = [&](const std::string& sql, uint16_t k = 1) {
        std::vector<std::string> out;
        ZdbCursor* cursor = m_c->Get()->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, 0);
        if (cursor->Open(sql)) {
            for (bool on = cursor->CurrentRow() != nullptr; on; on = cursor->Move(ZDB_POS_NEXT, 1))
                out.push_back(ShowValue(*cursor->Variable(k)));
        } else {
            out.push_back(cursor->Status().aMessage);
        }
        cursor->Delete();
        return out;
    };
    // Every D is d and a number, so D >= d1 holds for all records; N > 1000 leaves 2600 - 1000 =
    // 1600.
    EXPECT_EQ(column("SELECT COUNT(*) FROM wide WHERE D >= 'd1' AND N > 1000"),
              std::vector<std::string>{"1600"});
    // Around the first block's end (1,041 records of 1,007 bytes), sorted.
    EXPECT_EQ(column("SELECT N FROM wide WHERE N > 1038 AND N < 1045 ORDER BY N DESC"),
              (std::vector<std::string>{"1044", "1043", "1042", "1041", "1040", "1039"}));

    // Sorted descending, so the first row is 2600 and the last 1039.
    ZdbCursor* cursor = m_c->Get()->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, 0);
    ASSERT_TRUE(cursor->Open("SELECT N, A FROM wide WHERE N > 1038 ORDER BY N DESC"))
        << cursor->Status().aMessage;
    ASSERT_TRUE(cursor->Move(ZDB_POS_LAST, 1));
    EXPECT_EQ(ShowValue(*cursor->Variable(2)), "a1039");
    ZbxValues text;
    text.nType = ZBX_STRING;
    text.aString = "changed";
    ASSERT_TRUE(cursor->EditRow()) << cursor->Status().aMessage;
    ASSERT_TRUE(cursor->PutValue(2, text));
    ASSERT_TRUE(cursor->UpdateRow()) << cursor->Status().aMessage;
    ASSERT_TRUE(cursor->Move(ZDB_POS_PRIOR, 1));
    EXPECT_EQ(ShowValue(*cursor->Variable(2)), "a1040");
    EXPECT_TRUE(cursor->DeleteRow()) << cursor->Status().aMessage;
    // 1040 was deleted in between; the last row must still show the edit from the cursor's kept
    // bytes.
    ASSERT_TRUE(cursor->Move(ZDB_POS_LAST, 1));
    EXPECT_EQ(ShowValue(*cursor->Variable(2)), "changed");
    ASSERT_TRUE(cursor->Move(ZDB_POS_FIRST, 1));
    EXPECT_EQ(ShowValue(*cursor->Variable(2)), "a2600");
    cursor->Delete();

    {
        // Through the table: a record written or deleted reads back so
        // from the block it was read from.
        auto t = m_c->Table();
        ASSERT_TRUE(t->Open("wide"));
        ASSERT_TRUE(t->Lock(0));
        ZdbRow row(t->DescribedColumns(), true);
        // Record 1041 ends the first block (1041 × 1007 = 1,048,287 bytes) and 1042 starts the
        // next.
        ASSERT_TRUE(t->SeekRow(ZDB_POS_ABSOLUTE, 1041));
        ASSERT_TRUE(t->FetchRow(row, *t->DescribedColumns(), true));
        row.Variable(5)->PutString("d-new");
        ASSERT_TRUE(t->UpdateRow(row, nullptr)) << t->Status().aMessage;
        // Record 1042 is deleted; moving back must read 1041's new D from the block it came from.
        ASSERT_TRUE(t->SeekRow(ZDB_POS_NEXT, 1));
        ASSERT_TRUE(t->DeleteRow());
        ASSERT_TRUE(t->SeekRow(ZDB_POS_PRIOR, 1));
        ASSERT_TRUE(t->FetchRow(row, *t->DescribedColumns(), true));
        EXPECT_EQ(ShowValue(*row.Variable(5)), "d-new");
        ASSERT_TRUE(t->SeekRow(ZDB_POS_NEXT, 1));
        ASSERT_TRUE(t->FetchRow(row, *t->DescribedColumns(), true));
        // The deleted record is still fetched, with its flag set.
        EXPECT_TRUE(row.bDeleted);
        t->Release();
    }
    // 1040 was deleted through the cursor, so only 1039 with its edit and 1041 remain, in record
    // order.
    EXPECT_EQ(column("SELECT A FROM wide WHERE N > 1038 AND N < 1042"),
              (std::vector<std::string>{"changed", "a1041"}));
    // The whole file as python3-dbfread reads it.
    EXPECT_EQ(EngineView(*m_c, "wide"), View("wide"));
}

} // namespace
} // namespace qk::test
