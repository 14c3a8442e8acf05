// Answers of the text driver on real package rows (a Debian package list,
// with a date column added), and of the dBase driver on a copy of them that
// python3-dbf wrote (UTF-8 texts, a date field), each beside sqlite3's
// answer to the same question where sqlite3 has one: dates in every
// accepted form, one text order for WHERE and ORDER BY, LIKE by character,
// number literals out of range, statements the file cursor cannot carry
// out.
#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace qk::test {
namespace {

class QueryAnswers : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pDir = new TempDir();
        std::filesystem::copy_file(QK_TEST_SRC_DIR "/tests/data/packages.txt",
                                   pDir->Path() + "/pkg.txt");
        aDatabase = pDir->Path() + "/peer.db";
        ImportIntoSqlite(aDatabase, "pkg", pDir->Path() + "/pkg.txt",
                         "CREATE TABLE pkg(NAME TEXT, SECTION TEXT, PRIORITY TEXT, ISIZE INTEGER, "
                         "MAINT TEXT, D TEXT)");
        pDbfDir = new TempDir();
        bDbfMade = MakeDbfCopy(
            pDir->Path() + "/pkg.txt", pDbfDir->Path(), "pkg",
            "NAME C(40); SECTION C(12); PRIORITY C(12); ISIZE N(10,0); MAINT C(80); D D", "utf8",
            "datetime.date.fromisoformat(v) if kinds[k] == 'D' else float(v)");
    }
    static void TearDownTestSuite()
    {
        delete pDir;
        pDir = nullptr;
        delete pDbfDir;
        pDbfDir = nullptr;
    }

    // The connect strings of the text table and of its dBase copy.
    static std::vector<std::string> Connects()
    {
        return {"TYP=TXT;HDR=1;DSN=" + pDir->Path(),
                "TYP=DBF;CHARSET=SYSTEM;DSN=" + pDbfDir->Path()};
    }

    static Rows Sorted(Rows rows)
    {
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    static TempDir* pDir;
    static TempDir* pDbfDir;
    static bool bDbfMade;
    static std::string aDatabase;
};

TempDir* QueryAnswers::pDir = nullptr;
TempDir* QueryAnswers::pDbfDir = nullptr;
bool QueryAnswers::bDbfMade = false;
std::string QueryAnswers::aDatabase;

TEST_F(QueryAnswers, BesideSqlite)
{
    // `sqlite` asks sqlite3 the same question (its dates are ISO texts);
    // null where it has no answer to compare. `state` is the SQLSTATE of
    // a statement that must be refused.
    const struct {
        const char* sql;
        const char* sqlite;
        const char* state = nullptr;
    } cases[] = {
        // Dates: ISO, the locale's forms with one- or two-digit parts.
        {"SELECT NAME FROM pkg WHERE D = '2024-01-15'",
         "SELECT NAME FROM pkg WHERE D = '2024-01-15'"},
        {"SELECT NAME FROM pkg WHERE D > '2024-01-01'",
         "SELECT NAME FROM pkg WHERE D > '2024-01-01'"},
        {"SELECT NAME FROM pkg WHERE D = '1/15/2024'",
         "SELECT NAME FROM pkg WHERE D = '2024-01-15'"},
        {"SELECT NAME FROM pkg WHERE D <= '12/31/23'",
         "SELECT NAME FROM pkg WHERE D <= '2023-12-31'"},
        {"SELECT NAME FROM pkg WHERE D >= '2024/2/29'",
         "SELECT NAME FROM pkg WHERE D >= '2024-02-29'"},
        // Texts that are no date (or no number) are refused, never day 0.
        {"SELECT NAME FROM pkg WHERE D = '2024-02-30'", nullptr, "S1C00"},
        {"SELECT NAME FROM pkg WHERE D > 'soon'", nullptr, "S1C00"},
        {"SELECT NAME FROM pkg WHERE ISIZE > 'big'", nullptr, "S1C00"},
        // Every name sorts after "_" (punctuation comes before letters).
        {"SELECT NAME FROM pkg WHERE NAME > '_'", "SELECT NAME FROM pkg"},
        // "_" is one character, however many bytes it takes.
        {"SELECT NAME FROM pkg WHERE MAINT LIKE '%Su_rez%'",
         "SELECT NAME FROM pkg WHERE MAINT LIKE '%Su_rez%'"},
        {"SELECT NAME FROM pkg WHERE MAINT LIKE '%(\xe9\x99\xb3_\xe5\x80\xac)%'",
         "SELECT NAME FROM pkg WHERE MAINT LIKE '%(\xe9\x99\xb3_\xe5\x80\xac)%'"},
        {"SELECT NAME FROM pkg WHERE MAINT NOT LIKE '%_\xc3\xb6%'",
         "SELECT NAME FROM pkg WHERE MAINT NOT LIKE '%_\xc3\xb6%'"},
        {"SELECT NAME FROM pkg WHERE NAME LIKE 'LIBC_+%'",
         "SELECT NAME FROM pkg WHERE NAME LIKE 'LIBC_+%'"},
        // Number literals: beyond the double range refused, below it 0.
        {"SELECT NAME FROM pkg WHERE ISIZE > 1e400", nullptr, "22003"},
        {"SELECT NAME FROM pkg WHERE ISIZE <> 2E308", nullptr, "22003"},
        {"SELECT NAME FROM pkg WHERE ISIZE > 1e-400", "SELECT NAME FROM pkg WHERE ISIZE > 1e-400"},
        // Not carried out by the file cursor: refused, not ignored.
        {"SELECT DISTINCT SECTION FROM pkg", nullptr, "S1000"},
        {"SELECT SECTION FROM pkg GROUP BY SECTION", nullptr, "S1000"},
    };
    ASSERT_TRUE(bDbfMade);
    for (const std::string& connect : Connects()) {
        SCOPED_TRACE(connect);
        Connection c(connect);
        ASSERT_NE(c.Get(), nullptr) << c.Error();
        for (const auto& k : cases) {
            SCOPED_TRACE(k.sql);
            const QueryResult ours = RunQuery(*c.Get(), k.sql);
            if (k.state) {
                EXPECT_EQ(ours.code, ZDB_ERROR);
                EXPECT_EQ(std::string(ours.sqlState), k.state) << ours.message;
                EXPECT_EQ(ours.message.find("%%"), String::npos) << ours.message;
                continue;
            }
            ASSERT_EQ(ours.code, ZDB_SUCCESS) << ours.message;
            const Rows theirs = RunSqlite(aDatabase, k.sqlite);
            EXPECT_FALSE(theirs.empty());
            EXPECT_EQ(Sorted(ours.rows), Sorted(theirs));
        }
    }
}

TEST_F(QueryAnswers, WhereAndOrderByShareOneTextOrder)
{
    // sqlite3 has another order (bytes); ours is the collation's, and a
    // bound in WHERE must cut the ORDER BY sequence in two: the rows below
    // it are exactly a prefix of it. "libc-" falls among names with "-",
    // "+" and digits after "libc", where byte order and collation part.
    ASSERT_TRUE(bDbfMade);
    for (const std::string& connect : Connects()) {
        SCOPED_TRACE(connect);
        Connection c(connect);
        ASSERT_NE(c.Get(), nullptr) << c.Error();
        const QueryResult all = RunQuery(*c.Get(), "SELECT NAME FROM pkg ORDER BY NAME");
        ASSERT_EQ(all.rows.size(), 28u) << all.message;
        for (const char* bound :
             {"libc-", "libc", "LIBC6", "libc+", "g", "lib32", "python3-", "_"}) {
            SCOPED_TRACE(bound);
            const std::string b = std::string("'") + bound + "'";
            const QueryResult below =
                RunQuery(*c.Get(), "SELECT NAME FROM pkg WHERE NAME < " + b + " ORDER BY NAME");
            const QueryResult rest =
                RunQuery(*c.Get(), "SELECT NAME FROM pkg WHERE NAME >= " + b + " ORDER BY NAME");
            ASSERT_EQ(below.code, ZDB_SUCCESS) << below.message;
            ASSERT_EQ(below.rows.size() + rest.rows.size(), all.rows.size());
            EXPECT_TRUE(std::equal(below.rows.begin(), below.rows.end(), all.rows.begin()));
            EXPECT_TRUE(std::equal(rest.rows.begin(), rest.rows.end(),
                                   all.rows.begin() + long(below.rows.size())));
        }
        // The cases above cover the places where byte order disagrees.
        const QueryResult below = RunQuery(*c.Get(), "SELECT NAME FROM pkg WHERE NAME < 'libc-'");
        EXPECT_EQ(Sorted(below.rows),
                  (Rows{{"bison"}, {"g++"}, {"g++-12"}, {"gdb"}, {"jq"}, {"lib32stdc++6"}}));
    }
}

} // namespace
} // namespace qk::test
