// Damaged and unusual text tables: clear statuses, no crash, nothing made up.
#include "DriverTestSupport.h"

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

TEST(BadInput, EmptyFilesAndFolders)
{
    TempDir dir;
    dir.Write("empty.txt", "");
    ASSERT_EQ(mkdir((dir.Path() + "/folder.txt").c_str(), 0700), 0);
    Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
    for (const char* sql : {"SELECT * FROM empty", "SELECT * FROM folder"}) {
        const QueryResult r = RunQuery(*c.Get(), sql);
        EXPECT_EQ(r.code, ZDB_ERROR) << sql;
        EXPECT_FALSE(r.message.empty()) << sql;
    }
}

} // namespace
} // namespace qk::test
