// Damaged and unusual text tables: clear statuses, no crash, nothing made up.
#include "DriverTestSupport.h"

#include "dbengine/drivers/flat/ZdbFLATTable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qk::test {
namespace {

TEST(BadInput, RaggedLinesQuotesAndNumbers)
{
    TempDir dir;
    dir.Write("t.txt",
              "id;name;n\n"
              "1;a;10\n"
              "2\n"                 // short line: missing fields are NULL
              "3;c;30;extra;more\n" // long line: fields beyond the header are ignored
              "4;\"open quote;40\n" // unterminated quote runs to the line end
              "5;e;12abc\n"         // not a number in a number column
              "\n"                  // empty line: every field NULL
              "6;f;99999999999\n"); // beyond 32 bits
    Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    const QueryResult r = RunQuery(*c.Get(), "SELECT id, name, n FROM t");
    ASSERT_EQ(r.code, ZDB_SUCCESS) << r.message;
    EXPECT_EQ(r.rows, (Rows{{"1", "a", "10"},
                            {"2", "NULL", "NULL"},
                            {"3", "c", "30"},
                            {"4", "open quote;40", "NULL"},
                            {"5", "e", "NULL"},
                            {"NULL", "NULL", "NULL"},
                            {"6", "f", "99999999999"}}));
    const QueryResult big = RunQuery(*c.Get(), "SELECT id FROM t WHERE n > 100");
    EXPECT_EQ(big.rows, (Rows{{"6"}}));
    // Numbers compared straight from the field: missing, unreadable and
    // empty fields are NULL there too; one column read by two tests.
    const QueryResult range = RunQuery(*c.Get(), "SELECT id FROM t WHERE n < 100 AND n >= 10");
    EXPECT_EQ(range.rows, (Rows{{"1"}, {"3"}}));
    const QueryResult other = RunQuery(*c.Get(), "SELECT id FROM t WHERE n <> 10 OR id = 2");
    EXPECT_EQ(other.rows, (Rows{{"2"}, {"3"}, {"6"}}));
}

TEST(BadInput, CharacterSets)
{
    TempDir dir;
    dir.Write("latin.txt", "name\nM\xfcller\n"); // windows-1252 / Latin-1
    dir.Write("utf.txt", "name\nM\xc3\xbcller\n");
    Connection ansi("TYP=TXT;HDR=1;CHARSET=ANSI;DSN=" + dir.Path());
    ASSERT_NE(ansi.Get(), nullptr) << ansi.Error();
    EXPECT_EQ(RunQuery(*ansi.Get(), "SELECT name FROM latin").rows, (Rows{{"M\xc3\xbcller"}}));
    // Read as UTF-8, the Latin-1 byte is no character: it becomes "?".
    Connection utf("TYP=TXT;HDR=1;DSN=" + dir.Path());
    EXPECT_EQ(RunQuery(*utf.Get(), "SELECT name FROM latin").rows, (Rows{{"M?ller"}}));
    EXPECT_EQ(RunQuery(*utf.Get(), "SELECT name FROM utf WHERE name LIKE 'M%'").rows,
              (Rows{{"M\xc3\xbcller"}}));
}

TEST(BadInput, EveryColumnOfAHeaderIsReachable)
{
    // Repeated and empty header names get names of their own; a header of
    // more fields than a column list holds, and a line longer than the
    // driver reads, are refused with a status that names the file.
    TempDir dir;
    dir.Write("dup.txt", "a;A;;b;a_2\n1;2;3;4;5\n");
    std::string wide;
    for (int i = 0; i < 65535; ++i)
        wide += "c;";
    wide.back() = '\n';
    dir.Write("wide.txt", wide);
    dir.Write("long.txt", "x\n" + std::string(ZdbFLATTable::MAX_LINE + 1, 'y') + "\n");
    Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    const QueryResult dup = RunQuery(*c.Get(), "SELECT * FROM dup");
    ASSERT_EQ(dup.code, ZDB_SUCCESS) << dup.message;
    // The header's own "a_2" keeps its name; the made-up one steps aside.
    EXPECT_EQ(dup.columns, (std::vector<std::string>{"a", "A_2_1", "C3", "b", "a_2"}));
    EXPECT_EQ(dup.rows, (Rows{{"1", "2", "3", "4", "5"}}));
    EXPECT_EQ(RunQuery(*c.Get(), "SELECT A_2_1, C3, a_2 FROM dup").rows, (Rows{{"2", "3", "5"}}));
    for (const char* table : {"wide", "long"}) {
        const QueryResult r = RunQuery(*c.Get(), std::string("SELECT * FROM ") + table);
        EXPECT_EQ(r.code, ZDB_ERROR) << table;
        EXPECT_NE(r.message.find(table), String::npos) << r.message;
        EXPECT_EQ(r.message.find('%'), String::npos) << r.message;
    }
}

TEST(BadInput, WideHeadersOfRepeatedOrDistinctNames)
{
    // 60,000 columns named alike or each its own: every one is named in one
    // pass and reachable by its name.
    constexpr int WIDE = 60000;
    TempDir dir;
    std::string same, distinct, row;
    for (int i = 1; i <= WIDE; ++i) {
        same += "n;";
        distinct.append("n").append(std::to_string(i)).append(";");
        row.append(std::to_string(i)).append(";");
    }
    same.back() = distinct.back() = row.back() = '\n';
    dir.Write("same.txt", same + row);
    dir.Write("names.txt", distinct + row);
    Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    const struct {
        const char* sql;
        Rows rows;
    } cases[] = {
        {"SELECT COUNT(*) FROM same", {{"1"}}},
        {"SELECT COUNT(*) FROM names", {{"1"}}},
        {"SELECT n, n_2, N_60000 FROM same", {{"1", "2", "60000"}}},
        {"SELECT n1, n59999 FROM names WHERE n60000 = 60000", {{"1", "59999"}}},
    };
    for (const auto& k : cases) {
        const QueryResult r = RunQuery(*c.Get(), k.sql);
        EXPECT_EQ(r.code, ZDB_SUCCESS) << k.sql << ": " << r.message;
        EXPECT_EQ(r.rows, k.rows) << k.sql;
    }
    const QueryResult all = RunQuery(*c.Get(), "SELECT * FROM same");
    ASSERT_EQ(all.columns.size(), size_t(WIDE)) << all.message;
    EXPECT_EQ(all.columns[1], "n_2");
    EXPECT_EQ(all.columns.back(), "n_60000");
}

TEST(BadInput, EmptyFilesAndFolders)
{
    TempDir dir;
    dir.Write("empty.txt", "");
    ASSERT_EQ(mkdir((dir.Path() + "/folder.txt").c_str(), 0700), 0);
    // A FIFO without a writer would block a plain open for good.
    ASSERT_EQ(mkfifo((dir.Path() + "/pipe.txt").c_str(), 0600), 0);
    Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
    for (const char* sql :
         {"SELECT * FROM empty", "SELECT * FROM folder", "SELECT COUNT(*) FROM pipe"}) {
        const QueryResult r = RunQuery(*c.Get(), sql);
        EXPECT_EQ(r.code, ZDB_ERROR) << sql;
        EXPECT_FALSE(r.message.empty()) << sql;
    }
    EXPECT_NE(
        RunQuery(*c.Get(), "SELECT * FROM pipe").message.find("pipe.txt is not a regular file"),
        String::npos);
}

} // namespace
} // namespace qk::test
