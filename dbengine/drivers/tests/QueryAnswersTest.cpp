// Answers of the text driver on real package rows (a Debian package list,
// with a date column added), and of the dBase driver on a copy of them that
// python3-dbf wrote (UTF-8 texts, a date field), each beside sqlite3's
// answer to the same question where sqlite3 has one: dates in every
// accepted form, one text order for WHERE and ORDER BY, LIKE by character,
// number literals out of range, statements the file cursor cannot carry
// out.
#include "DriverTestSupport.h"

#include "dbengine/core/ZdbTools.h"
#include "platform/tools/testing/RunProgram.h"

#include <gtest/gtest.h>
#include <unicode/coll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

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
    // sqlite3 has another order (bytes); ours is the collation's (or code
    // points in the C locale), and a bound in WHERE must cut the ORDER BY
    // sequence in two: the rows below it are exactly a prefix of it.
    // "libc-" falls among names with "-", "+" and digits after "libc",
    // where byte order and collation part.
    ASSERT_TRUE(bDbfMade);
    const struct {
        LanguageType language;
        bool codePoint;
        Rows belowLibc; // the names below 'libc-'
    } orders[] = {
        {LANGUAGE_ENGLISH_US,
         false,
         {{"bison"}, {"g++"}, {"g++-12"}, {"gdb"}, {"jq"}, {"lib32stdc++6"}}},
        {LANGUAGE_ENGLISH_US,
         true,
         {{"bison"},
          {"g++"},
          {"g++-12"},
          {"gdb"},
          {"jq"},
          {"lib32stdc++6"},
          {"libc++1-14"},
          {"libc++abi1-14"}}},
    };
    for (const auto& order : orders) {
        const EngineLanguage language(order.language, order.codePoint);
        for (const std::string& connect : Connects()) {
            SCOPED_TRACE(connect + (order.codePoint ? " code points" : " collation"));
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
                const QueryResult rest = RunQuery(
                    *c.Get(), "SELECT NAME FROM pkg WHERE NAME >= " + b + " ORDER BY NAME");
                ASSERT_EQ(below.code, ZDB_SUCCESS) << below.message;
                ASSERT_EQ(below.rows.size() + rest.rows.size(), all.rows.size());
                EXPECT_TRUE(std::equal(below.rows.begin(), below.rows.end(), all.rows.begin()));
                EXPECT_TRUE(std::equal(rest.rows.begin(), rest.rows.end(),
                                       all.rows.begin() + long(below.rows.size())));
            }
            // The cases above cover the places where byte order disagrees.
            const QueryResult below =
                RunQuery(*c.Get(), "SELECT NAME FROM pkg WHERE NAME < 'libc-'");
            EXPECT_EQ(Sorted(below.rows), Sorted(order.belowLibc));
        }
    }
}

// The process side of TextOrderFollowsTheProcessLocale: run by that test in
// a child process with the locale variables set, it prints the names of
// QK_ORDER_PROBE_DIR's table in ORDER BY order, one a line.
TEST(TextOrderProbe, PrintsTheNamesInOrder)
{
    const char* dir = std::getenv("QK_ORDER_PROBE_DIR");
    if (!dir)
        GTEST_SKIP() << "run by TextOrderFollowsTheProcessLocale";
    Connection c(std::string("TYP=TXT;HDR=1;DSN=") + dir);
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    const QueryResult r = RunQuery(*c.Get(), "SELECT NAME FROM names ORDER BY NAME");
    ASSERT_EQ(r.code, ZDB_SUCCESS) << r.message;
    std::string out = "<<names\n";
    for (const auto& row : r.rows)
        out += row[0] + "\n";
    std::fputs((out + "names>>\n").c_str(), stdout);
}

// ORDER BY follows the process locale (LC_ALL, then LC_COLLATE, then
// LANG): the package names and a few words with accents come out as ICU's
// collator for that language orders them, and by code point in the C
// locale.
TEST_F(QueryAnswers, TextOrderFollowsTheProcessLocale)
{
    std::vector<std::string> names;
    {
        std::ifstream in(pDir->Path() + "/pkg.txt");
        std::string line;
        std::getline(in, line); // the header
        while (std::getline(in, line))
            if (!line.empty())
                names.push_back(line.substr(0, line.find(';')));
    }
    for (const char* word : {"\xc3\xb6l", "ost", "zebra", "\xc3\x84pfel", "apfel", "Zucker",
                             "\xc3\xa5r", "aal", "M\xc3\xbcller", "Mueller", "Muller"})
        names.push_back(word);
    TempDir dir;
    {
        std::ofstream out(dir.Path() + "/names.txt");
        out << "NAME\n";
        for (const std::string& n : names)
            out << n << "\n";
    }
    const auto icuOrder = [&](const char* locale) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> coll(icu::Collator::createInstance(locale, status));
        EXPECT_TRUE(U_SUCCESS(status));
        std::vector<std::string> sorted = names;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const std::string& a, const std::string& b) {
                             UErrorCode e = U_ZERO_ERROR;
                             return coll->compareUTF8(a, b, e) == UCOL_LESS;
                         });
        return sorted;
    };
    std::vector<std::string> codePoints = names;
    std::sort(codePoints.begin(), codePoints.end(), [](const std::string& a, const std::string& b) {
        // Letters without case first, case only between otherwise equal
        // names (these differ in more than case).
        std::string fa = a, fb = b;
        for (std::string* f : {&fa, &fb})
            for (char& ch : *f)
                ch = char(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
        return fa < fb;
    });
    const struct {
        std::vector<std::string> env;
        std::vector<std::string> expected;
    } cases[] = {
        {{"LC_ALL=sv_SE.UTF-8"}, icuOrder("sv_SE")},
        {{"LC_ALL=", "LC_COLLATE=de_DE.UTF-8", "LANG=sv_SE.UTF-8"}, icuOrder("de_DE")},
        {{"LC_ALL=", "LC_COLLATE=", "LANG=de_DE.UTF-8"}, icuOrder("de_DE")},
        {{"LC_ALL=C.UTF-8", "LANG=sv_SE.UTF-8"}, codePoints},
        {{"LC_ALL=POSIX"}, codePoints},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.env.front());
        std::vector<std::string> env = k.env;
        env.push_back("QK_ORDER_PROBE_DIR=" + dir.Path());
        const ProgramResult r = RunProgram({"/proc/self/exe", "--gtest_filter=TextOrderProbe.*"},
                                           std::nullopt, ProgramOptions{std::string(), env});
        ASSERT_EQ(r.exitCode, 0) << r.output << r.error;
        const size_t from = r.output.find("<<names\n"), to = r.output.find("names>>");
        ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << r.output;
        std::vector<std::string> got;
        std::istringstream lines(r.output.substr(from + 8, to - from - 8));
        for (std::string line; std::getline(lines, line);)
            got.push_back(line);
        EXPECT_EQ(got, k.expected);
    }
    // Swedish puts "ö" after "z", German beside "o".
    const std::vector<std::string> sv = icuOrder("sv_SE"), de = icuOrder("de_DE");
    EXPECT_LT(std::find(sv.begin(), sv.end(), "zebra"),
              std::find(sv.begin(), sv.end(), "\xc3\xb6l"));
    EXPECT_GT(std::find(de.begin(), de.end(), "zebra"),
              std::find(de.begin(), de.end(), "\xc3\xb6l"));
}

// The locale variables name the collation language: the first of LC_ALL,
// LC_COLLATE and LANG that is set and not empty.
TEST(TextOrder, LanguageOfTheLocaleVariables)
{
    const struct {
        const char* all;
        const char* collate;
        const char* lang;
        LanguageType language; // when not code points
        bool codePoint;
    } cases[] = {
        {nullptr, nullptr, nullptr, 0, true},
        {"", "", "", 0, true},
        {"C", "sv_SE.UTF-8", nullptr, 0, true},
        {"C.UTF-8", nullptr, "de_DE.UTF-8", 0, true},
        {"POSIX", nullptr, nullptr, 0, true},
        {"sv_SE.UTF-8", "de_DE.UTF-8", "C", 1053, false},
        {"", "de_DE.UTF-8", "sv_SE.UTF-8", 1031, false},
        {nullptr, nullptr, "de_CH.UTF-8", 2055, false},
        {nullptr, nullptr, "de_DE@euro", 1031, false},
        {nullptr, nullptr, "sv_FI.UTF-8", 1053, false}, // the language's first entry
        {nullptr, nullptr, "en_US", 1033, false},
    };
    for (const auto& k : cases) {
        bool codePoint = false;
        const LanguageType l = ZdbTools::CollationLanguageOf(k.all, k.collate, k.lang, codePoint);
        EXPECT_EQ(codePoint, k.codePoint) << (k.all ? k.all : "-") << (k.lang ? k.lang : "-");
        if (!k.codePoint) {
            EXPECT_EQ(l, k.language) << (k.all ? k.all : "-") << (k.lang ? k.lang : "-");
        }
    }
}

} // namespace
} // namespace qk::test
