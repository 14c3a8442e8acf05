// dBase tables between this driver and the Debian peers: files written by
// python3-dbf and Perl XBase read here exactly as python3-dbfread reads
// them, and tables written here (create, insert, update, delete, alter,
// compress) read back unchanged by python3-dbfread and Perl XBase.
#include "DbfTestSupport.h"

#include "dbengine/core/ZdbColumn.h"
#include "dbengine/core/ZdbCursor.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qk::test {
namespace {

// Writes tables with python3-dbf: dBase III without and with memo, FoxPro.
const char* PYDBF_WRITER = R"(
import sys, dbf, datetime
folder = sys.argv[1]
t = dbf.Table(folder + '/plain.dbf', 'NAME C(12); N N(8,2); D D; L L', dbf_type='db3',
              codepage='cp437')
t.open(dbf.READ_WRITE)
t.append(('Smith', 12.5, datetime.date(1998, 1, 1), True))
t.append(('M\u00fcller', -3.25, None, False))
t.append((None, None, None, None))
t.append(('gone', 1, datetime.date(2024, 2, 29), None))
dbf.delete(t[3])
t.close()
t = dbf.Table(folder + '/memo.dbf', 'NAME C(10); TXT M', dbf_type='db3', codepage='cp437')
t.open(dbf.READ_WRITE)
t.append(('a', 'hello world'))
t.append(('b', None))
t.append(('c', 'x' * 1000))
t.close()
t = dbf.Table(folder + '/fox.dbf', 'NAME C(10); TXT M; N N(5,0)', dbf_type='fp',
              codepage='cp437')
t.open(dbf.READ_WRITE)
t.append(('a', 'hello fox', 5))
t.append(('b', None, None))
t.append(('c', 'y' * 3000, 7))
t.close()
)";

// Writes a dBase III table with memo file with Perl XBase.
const char* XBASE_WRITER = R"(
use XBase;
my $t = XBase->create("name" => $ARGV[0] . "/perl.dbf",
    "field_names" => ["NAME", "TXT", "N", "D", "L"],
    "field_types" => ["C", "M", "N", "D", "L"],
    "field_lengths" => [10, 10, 8, 8, 1],
    "field_decimals" => [0, 0, 2, 0, 0]) or die XBase->errstr;
$t->set_record(0, "perl", "memo text", 1.5, "19991231", 1) or die $t->errstr;
$t->set_record(1, "blank", undef, undef, undef, undef) or die $t->errstr;
$t->set_record(2, "long", "z" x 700, -20, "20000101", 0) or die $t->errstr;
$t->close;
)";

TEST(DbfPeers, FilesOfOtherProgramsReadAsDbfreadReadsThem)
{
    TempDir dir;
    std::string out;
    ASSERT_TRUE(RunPython(PYDBF_WRITER, {dir.Path()}, out)) << out;
    ASSERT_TRUE(RunPerl(XBASE_WRITER, {dir.Path()}, out)) << out;
    DbfConnection c(dir.Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    for (const char* name : {"plain", "memo", "fox", "perl"}) {
        SCOPED_TRACE(name);
        const std::string theirs = DbfreadView(dir.File(std::string(name) + ".dbf"));
        EXPECT_GT(theirs.size(), 10u) << theirs;
        EXPECT_EQ(EngineView(c, name), theirs);
    }
}

// Perl XBase's view of a table: live records only, values joined by "|".
const char* XBASE_READER = R"(
use XBase;
my $t = XBase->new($ARGV[0]) or die XBase->errstr;
for my $i (0 .. $t->last_record) {
    my ($deleted, @values) = $t->get_record($i);
    next if $deleted;
    print join("|", map { defined $_ && $_ ne "" ? $_ : "NULL" } @values), "\n";
}
)";

std::string XbaseView(const std::string& file)
{
    std::string out;
    if (!RunPerl(XBASE_READER, {file}, out))
        return "XBase failed: " + out;
    return out;
}

// Creates table `name` with `columns` (name, type, length, scale).
std::string CreateTable(const DbfConnection& c, const std::string& name,
                        const std::vector<ZdbColumn>& columns)
{
    auto t = c.Table();
    if (!t->Create(name))
        return t->Status().aMessage;
    for (const ZdbColumn& column : columns)
        t->Columns()->Insert(std::make_unique<ZdbColumn>(column));
    return t->Update() ? "" : t->Status().aSqlState + " " + t->Status().aMessage;
}

const std::vector<ZdbColumn> PEOPLE = {
    ZdbColumn("NAME", ZDB_TYPE_CHAR, 20),    ZdbColumn("AMOUNT", ZDB_TYPE_DECIMAL, 10, 2),
    ZdbColumn("DAY", ZDB_TYPE_DATE),         ZdbColumn("OK", ZDB_TYPE_BIT),
    ZdbColumn("NOTE", ZDB_TYPE_LONGVARCHAR),
};

TEST(DbfPeers, CreatedTableHasTheDBaseLayout)
{
    TempDir dir;
    DbfConnection c(dir.Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    ASSERT_EQ(CreateTable(c, "people", PEOPLE), "");
    const std::string dbf = dir.Read("people.dbf");
    ASSERT_EQ(dbf.size(), 193u);
    EXPECT_EQ(uint8_t(dbf[0]), 0x83);
    EXPECT_EQ(uint8_t(dbf[8]) | uint8_t(dbf[9]) << 8, 193);
    EXPECT_EQ(uint8_t(dbf[10]) | uint8_t(dbf[11]) << 8, 50);
    const char* expected[] = {"C\x14\x00", "N\x0a\x02", "D\x08\x00", "L\x01\x00", "M\x0a\x00"};
    for (size_t k = 0; k < 5; ++k) {
        const size_t at = 32 + 32 * k;
        EXPECT_EQ(dbf.substr(at + 11, 1) + dbf.substr(at + 16, 2), std::string(expected[k], 3))
            << k;
    }
    EXPECT_EQ(dbf.back(), '\x0d');
    const std::string dbt = dir.Read("people.dbt");
    ASSERT_EQ(dbt.size(), 512u);
    EXPECT_EQ(dbt.substr(0, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(DbfreadView(dir.File("people.dbf")), "\n");
}

TEST(DbfPeers, CreateRefusesWhatTheFileCannotHoldAndLeavesNoFile)
{
    TempDir dir;
    DbfConnection c(dir.Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    const struct {
        ZdbColumn column;
        const char* message; // a part of the message
    } cases[] = {
        {ZdbColumn("WIDE", ZDB_TYPE_CHAR, 255), "254"},
        {ZdbColumn("ELEVENCHARS", ZDB_TYPE_CHAR, 5), "too long"},
        {ZdbColumn("AT", ZDB_TYPE_TIME), "cannot hold"},
        {ZdbColumn("BIG", ZDB_TYPE_DECIMAL, 256, 0), "cannot hold"},
        {ZdbColumn("SCALE", ZDB_TYPE_DECIMAL, 3, 4), "cannot hold"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.column.GetName());
        const std::string error =
            CreateTable(c, "bad", {ZdbColumn("A", ZDB_TYPE_LONGVARCHAR), k.column});
        EXPECT_NE(error.find(k.message), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(dir.File("bad.dbf")));
        EXPECT_FALSE(std::filesystem::exists(dir.File("bad.dbt")));
    }
    // An empty file of the name is taken over, a non-empty one is not.
    WriteFile(dir.File("empty.dbf"), "");
    EXPECT_EQ(CreateTable(c, "empty", PEOPLE), "");
    WriteFile(dir.File("full.dbf"), "x");
    EXPECT_NE(CreateTable(c, "full", PEOPLE).find("42001"), std::string::npos);
    EXPECT_EQ(ReadFile(dir.File("full.dbf")), "x");
}

TEST(DbfPeers, RowsWrittenHereReadBackInDbfreadAndXBase)
{
    TempDir dir;
    DbfConnection c(dir.Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    ASSERT_EQ(CreateTable(c, "people", PEOPLE), "");
    for (const char* sql : {
             "INSERT INTO people (NAME, AMOUNT, DAY, OK, NOTE) VALUES "
             "('Smith', 12.5, '1998-01-01', 1, 'first note')",
             "INSERT INTO people (NAME, AMOUNT) VALUES ('M\xc3\xbcller', 3.25)",
             "INSERT INTO people (NAME, NOTE) VALUES ('gone', 'to be deleted')",
             "INSERT INTO people (NAME, AMOUNT, OK) VALUES ('Brown', 1234567.89, 0)",
             "UPDATE people SET NOTE = 'second note', AMOUNT = 7 WHERE NAME = 'M\xc3\xbcller'",
             "UPDATE people SET NOTE = 'first note, now longer' WHERE NAME = 'Smith'",
             "DELETE FROM people WHERE NAME = 'gone'",
         })
        ASSERT_EQ(c.Execute(sql), "") << sql;
    const std::string live = " Smith|12.5|1998-01-01|True|first note, now longer\n"
                             " M\xc3\xbcller|7|NULL|NULL|second note\n"
                             " Brown|1234567.89|NULL|False|NULL\n";
    EXPECT_EQ(DbfreadView(dir.File("people.dbf")), live + "*gone|NULL|NULL|NULL|to be deleted\n");
    EXPECT_EQ(EngineView(c, "people"), DbfreadView(dir.File("people.dbf")));
    EXPECT_EQ(XbaseView(dir.File("people.dbf")), "Smith|12.5|19980101|1|first note, now longer\n"
                                                 "M\x81ller|7|NULL|NULL|second note\n"
                                                 "Brown|1234567.89|NULL|0|NULL\n");
}

// Statement `sql` with one parameter holding `text`: "" when it runs, else
// its SQLSTATE.
std::string StateWithParameter(const DbfConnection& c, const std::string& sql,
                               const std::string& text)
{
    ZdbCursor* cur = c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    std::string state;
    if (cur->Prepare(sql)) {
        cur->ParameterRow()->Variable(1)->PutString(text);
        if (!cur->Open())
            state = cur->Status().aSqlState;
    } else {
        state = "prepare: " + std::string(cur->Status().aSqlState);
    }
    cur->Delete();
    return state;
}

// Every value is stored as given or refused, as a literal and as a
// parameter alike: a refused row leaves the file as python3-dbfread read it
// before, a stored one reads back in python3-dbfread as given.
TEST(DbfPeers, ValuesAreStoredAsGivenOrRefusedLiteralOrParameter)
{
    TempDir dir;
    DbfConnection c(dir.Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    ASSERT_EQ(
        CreateTable(c, "good",
                    {ZdbColumn("NAME", ZDB_TYPE_CHAR, 12), ZdbColumn("N", ZDB_TYPE_DECIMAL, 8, 2),
                     ZdbColumn("D", ZDB_TYPE_DATE), ZdbColumn("I", ZDB_TYPE_DECIMAL, 4, 0)}),
        "");
    ASSERT_EQ(c.Execute("INSERT INTO good VALUES ('first', 1.5, '2024-02-29', 7)"), "");
    const struct {
        const char* column; // the column the value goes to
        const char* value;  // as a quoted literal and as a parameter text
        const char* state;  // "" when it is stored
        const char* stored; // python3-dbfread's view of the stored row
    } cases[] = {
        {"N", "abc", "22018", nullptr},
        {"N", "textnum", "22018", nullptr},
        {"N", "12345678.9", "22003", nullptr}, // would need rounding to 12345679
        {"N", "123456789", "22003", nullptr},
        {"N", "1.234", "", " x|1.23|NULL|NULL\n"}, // rounded to the field's decimals
        {"N", "-9999.99", "", " x|-9999.99|NULL|NULL\n"},
        {"I", "12345", "22003", nullptr},
        {"D", "2024-13-45", "22007", nullptr},
        {"D", "2/30/2024", "22007", nullptr},
        {"D", "99999-01-01", "22007", nullptr},
        {"D", "abc", "22007", nullptr},
        {"D", "2024-02-29", "", " x|NULL|2024-02-29|NULL\n"},
        {"NAME", "longname_abcdefghijkl", "22001", nullptr},
        {"NAME", "M\xc3\xbcller_abcdef", "22001", nullptr}, // 14 bytes
        {"NAME", "exactly12chr", "", " exactly12chr|NULL|NULL|NULL\n"},
        {"NAME", "blanks        ", "", " blanks|NULL|NULL|NULL\n"},
    };
    const std::string before = DbfreadView(dir.File("good.dbf"), false);
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.column) + " = " + k.value);
        const std::string name = std::string(k.column) == "NAME" ? "" : "'x', ";
        const std::string columns = std::string(k.column) == "NAME" ? "" : "NAME, ";
        const std::string insert = "INSERT INTO good (" + columns + k.column + ") VALUES (" + name;
        for (bool parameter : {false, true}) {
            SCOPED_TRACE(parameter ? "parameter" : "literal");
            const std::string state = parameter
                                          ? StateWithParameter(c, insert + "?)", k.value)
                                          : c.Execute(insert + "'" + k.value + "')").substr(0, 5);
            EXPECT_EQ(state, k.state);
            const std::string after = DbfreadView(dir.File("good.dbf"), false);
            EXPECT_EQ(after, before + (k.stored ? k.stored : ""));
            if (after != before) {
                ASSERT_EQ(c.Execute("DELETE FROM good WHERE NAME <> 'first'"), "");
            }
        }
    }
    // Number literals too: a number that needs more digits, or a wider
    // one for an update.
    EXPECT_EQ(c.Execute("INSERT INTO good (N) VALUES (12345678.9)").substr(0, 5), "22003");
    EXPECT_EQ(c.Execute("UPDATE good SET N = 'abc'").substr(0, 5), "22018");
    EXPECT_EQ(c.Execute("UPDATE good SET D = '2024-13-45'").substr(0, 5), "22007");
    EXPECT_EQ(c.Execute("UPDATE good SET NAME = 'longname_abcdefghijkl'").substr(0, 5), "22001");
    EXPECT_EQ(DbfreadView(dir.File("good.dbf"), false), before);
}

// Inserts under a deferred-flush lock (large buffers, the memo header's
// next free block written once): the files read back in python3-dbfread as
// row-by-row inserts would leave them, memos of every size included.
TEST(DbfPeers, DeferredInsertsReadBackInDbfread)
{
    TempDir dir;
    DbfConnection c(dir.Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    ASSERT_EQ(CreateTable(c, "people", PEOPLE), "");
    const std::string notes[] = {"",
                                 "short",
                                 std::string(509, 'x'), // value and end marks fill one block
                                 std::string(1300, 'y'),
                                 "Gr\xc3\xbc\xc3\x9f e",
                                 "after"};
    std::string expected;
    {
        auto t = c.Table();
        ASSERT_TRUE(t->Open("people"));
        ASSERT_TRUE(t->Lock(ZDB_LOCK_DEFERFLUSH));
        ZdbRow row(t->DescribedColumns(), true);
        int n = 0;
        for (const std::string& note : notes) {
            ++n;
            const std::string name = std::string("n").append(std::to_string(n));
            row.Variable(1)->PutString(name);
            row.Variable(2)->PutDouble(n + 0.5);
            row.Variable(3)->PutNull();
            row.Variable(4)->PutBool(n % 2 == 0);
            if (note.empty())
                row.Variable(5)->PutNull();
            else
                row.Variable(5)->PutString(note);
            ASSERT_TRUE(t->InsertRow(row)) << t->Status().aMessage;
            expected += " " + name + "|" + std::to_string(n) + ".5|NULL|" +
                        (n % 2 == 0 ? "True" : "False") + "|" + (note.empty() ? "NULL" : note) +
                        "\n";
        }
        t->Release();
    }
    EXPECT_EQ(DbfreadView(dir.File("people.dbf")), expected);
    EXPECT_EQ(EngineView(c, "people"), expected);
    // The memo header's next free block is the first after the file's end.
    const std::string memo = ReadFile(dir.File("people.dbt"));
    ASSERT_GT(memo.size(), 4u * 512);
    const auto* head = reinterpret_cast<const unsigned char*>(memo.data());
    EXPECT_EQ(head[0] | head[1] << 8 | head[2] << 16 | head[3] << 24,
              int((memo.size() + 511) / 512));
}

} // namespace
} // namespace qk::test
