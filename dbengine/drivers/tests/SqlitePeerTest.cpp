// Queries over a text table compared with sqlite3 over the same rows
// (imported with .import): same rows, same order where ORDER BY fixes it,
// same COUNT(*).
#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace qk::test {
namespace {

struct PeerCase {
    const char* sql;
    bool ordered; // the ORDER BY fixes the whole order
};

// Text comparison in the engine ignores case: sqlite compares with NOCASE.
const PeerCase CASES[] = {
    {"SELECT * FROM people", false},
    {"SELECT name, city FROM people WHERE age = 34", false},
    {"SELECT id FROM people WHERE score > 10", false},
    {"SELECT id FROM people WHERE score >= 7.25 AND age < 40", false},
    {"SELECT id FROM people WHERE city = 'berlin' OR city = 'ROME'", false},
    {"SELECT id FROM people WHERE (age > 50 OR age < 20) AND score <> 0", false},
    // AND and OR decided by their left side, at several depths.
    {"SELECT id FROM people WHERE age > 30 OR city = 'Rome' OR score IS NULL", false},
    {"SELECT id FROM people WHERE (age IS NULL OR age > 30) AND (city = 'Berlin' OR score > 5) "
     "AND id > 0",
     false},
    {"SELECT id, name FROM people WHERE name LIKE 's%'", false},
    {"SELECT id FROM people WHERE name NOT LIKE '%a%'", false},
    {"SELECT id FROM people WHERE city LIKE 'New;%'", false},
    {"SELECT id FROM people WHERE age IS NULL", false},
    {"SELECT id FROM people WHERE score IS NOT NULL AND city IS NULL", false},
    {"SELECT id FROM people WHERE name = 'O\"neil'", false},
    {"SELECT id FROM people WHERE name = 'nobody'", false},
    {"SELECT id FROM people WHERE score = age", false},
    {"SELECT id FROM people WHERE (city IS NULL OR age >= 35) AND name NOT LIKE '%e%'", false},
    {"SELECT COUNT(*) FROM people", false},
    {"SELECT COUNT(*) FROM people WHERE city = 'Berlin'", false},
    {"SELECT COUNT(*) FROM people WHERE age > 100", false},
    {"SELECT id, score FROM people ORDER BY id DESC", true},
    {"SELECT id FROM people WHERE score IS NOT NULL ORDER BY score, id", true},
    {"SELECT id FROM people ORDER BY age DESC, id", true},
    {"SELECT id, age FROM people WHERE age IS NOT NULL ORDER BY age, score DESC, id", true},
    {"SELECT p.id FROM people p WHERE p.age = 34 ORDER BY p.id", true},
};

// The same statement for sqlite: text comparisons without case.
std::string ForSqlite(std::string sql)
{
    for (const char* col : {"name", "city"}) {
        for (const char* op : {" = '", " LIKE '", " NOT LIKE '"}) {
            const std::string what = std::string(col) + op;
            for (size_t at = sql.find(what); at != std::string::npos; at = sql.find(what, at + 1)) {
                const size_t close = sql.find('\'', at + what.size());
                size_t end = close;
                while (end + 1 < sql.size() && sql[end + 1] == '\'')
                    end = sql.find('\'', end + 2);
                sql.insert(end + 1, " COLLATE NOCASE");
            }
        }
    }
    return sql;
}

class SqlitePeer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pDir = new TempDir();
        std::filesystem::copy_file(QK_TEST_SRC_DIR "/tests/data/people.txt",
                                   pDir->Path() + "/people.txt");
        aDatabase = pDir->Path() + "/peer.db";
        // Empty fields are NULL in the text driver; the import makes them ''.
        ImportIntoSqlite(
            aDatabase, "people", pDir->Path() + "/people.txt",
            "CREATE TABLE people(id INTEGER, name TEXT, city TEXT, score REAL, age INTEGER)");
        RunSqlite(aDatabase, "UPDATE people SET score = NULL WHERE score = ''; "
                             "UPDATE people SET age = NULL WHERE age = ''; "
                             "UPDATE people SET city = NULL WHERE city = ''");
    }
    static void TearDownTestSuite()
    {
        delete pDir;
        pDir = nullptr;
    }

    // Every case of CASES answered on `c` as sqlite3 answers it.
    static void ExpectSqliteAnswers(ZdbConnection& c)
    {
        for (const PeerCase& pc : CASES) {
            SCOPED_TRACE(pc.sql);
            QueryResult ours = RunQuery(c, pc.sql);
            ASSERT_EQ(ours.code, ZDB_SUCCESS) << ours.message;
            Rows theirs = RunSqlite(aDatabase, ForSqlite(pc.sql));
            if (!pc.ordered) {
                std::sort(ours.rows.begin(), ours.rows.end());
                std::sort(theirs.begin(), theirs.end());
            }
            EXPECT_EQ(ours.rows, theirs);
        }
    }

    static TempDir* pDir;
    static std::string aDatabase;
};

TempDir* SqlitePeer::pDir = nullptr;
std::string SqlitePeer::aDatabase;

TEST_F(SqlitePeer, QueriesMatchSqlite)
{
    Connection c("TYP=TXT;HDR=1;DECDEL=.;DSN=" + pDir->Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    ExpectSqliteAnswers(*c.Get());
}

// The same rows as a dBase table written by python3-dbf: the dBase driver
// answers every query as sqlite3 does.
TEST_F(SqlitePeer, QueriesOnADBaseCopyMatchSqlite)
{
    TempDir dbfDir;
    ASSERT_TRUE(MakeDbfCopy(pDir->Path() + "/people.txt", dbfDir.Path(), "people",
                            "id N(5,0); name C(10); city C(10); score N(8,2); age N(3,0)", "cp437",
                            "float(v)"));
    Connection c("TYP=DBF;DSN=" + dbfDir.Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    ExpectSqliteAnswers(*c.Get());
}

TEST_F(SqlitePeer, ColumnTypesAreGuessedFromTheFirstDataLine)
{
    Connection c("TYP=TXT;HDR=1;DECDEL=.;DSN=" + pDir->Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    ZdbCursor* cursor = c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    ASSERT_TRUE(cursor->Open("SELECT * FROM people"));
    const ZdbColumnsRef& cols = cursor->ResultColumns();
    ASSERT_EQ(cols->Count(), 6);
    EXPECT_EQ(cols->GetObject(1)->GetType(), ZDB_TYPE_DOUBLE); // "1" with DECDEL set
    EXPECT_EQ(cols->GetObject(2)->GetType(), ZDB_TYPE_VARCHAR);
    EXPECT_EQ(cols->GetObject(4)->GetType(), ZDB_TYPE_DECIMAL); // "12.5"
    EXPECT_EQ(cols->GetObject(5)->GetName(), "age");
    cursor->Delete();
}

} // namespace
} // namespace qk::test
