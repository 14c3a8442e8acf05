// The text driver through SQL: type guessing, options, moves over the lazily
// grown result, bookmarks, and the statements a read-only driver refuses.
#include "DriverTestSupport.h"

#include "dbengine/core/ZdbEnvironment.h"
#include "dbengine/core/ZdbTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace qk::test {
namespace {

std::vector<ZdbDatabaseType> Types(ZdbConnection& c, const std::string& table)
{
    std::vector<ZdbDatabaseType> types;
    ZdbCursor* cursor = c.CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    if (cursor->Open("SELECT * FROM " + table))
        for (uint16_t k = 1; k < cursor->ResultColumns()->Count(); ++k)
            types.push_back(cursor->ResultColumns()->GetObject(k)->GetType());
    cursor->Delete();
    return types;
}

TEST(FlatTable, TypeGuessingFollowsTheOptions)
{
    TempDir dir;
    dir.Write("t.txt", "1;abc;1.5;01.02.1997;1,234;1234;42\n");
    using V = std::vector<ZdbDatabaseType>;
    const struct {
        const char* options;
        V types;
    } cases[] = {
        {"", V{ZDB_TYPE_INTEGER, ZDB_TYPE_VARCHAR, ZDB_TYPE_VARCHAR, ZDB_TYPE_DATE,
               ZDB_TYPE_VARCHAR, ZDB_TYPE_INTEGER, ZDB_TYPE_INTEGER}},
        {"DECDEL=.;", V{ZDB_TYPE_DOUBLE, ZDB_TYPE_VARCHAR, ZDB_TYPE_DECIMAL, ZDB_TYPE_DATE,
                        ZDB_TYPE_VARCHAR, ZDB_TYPE_DOUBLE, ZDB_TYPE_DOUBLE}},
        {"THODEL=,;", V{ZDB_TYPE_INTEGER, ZDB_TYPE_VARCHAR, ZDB_TYPE_VARCHAR, ZDB_TYPE_DATE,
                        ZDB_TYPE_INTEGER, ZDB_TYPE_VARCHAR, ZDB_TYPE_INTEGER}},
    };
    for (const auto& k : cases) {
        Connection c(std::string("TYP=TXT;") + k.options + "DSN=" + dir.Path());
        ASSERT_NE(c.Get(), nullptr) << c.Error();
        EXPECT_EQ(Types(*c.Get(), "t"), k.types) << k.options;
    }
    Connection c("TYP=TXT;THODEL=,;DSN=" + dir.Path());
    const QueryResult r = RunQuery(*c.Get(), "SELECT C1, C5 FROM t WHERE C5 = 1234");
    ASSERT_EQ(r.code, ZDB_SUCCESS) << r.message;
    EXPECT_EQ(r.rows, (Rows{{"1", "1234"}}));
}

// The date numbers of columns 1..n of every row; NULL as -1.
std::vector<std::vector<double>> DateRows(ZdbConnection& c, const std::string& sql, uint16_t n)
{
    std::vector<std::vector<double>> rows;
    ZdbCursor* cursor = c.CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    if (cursor->Open(sql)) {
        for (bool on = !cursor->IsEOF(); on; on = cursor->Move(ZDB_POS_NEXT, 1)) {
            std::vector<double> row;
            for (uint16_t k = 1; k <= n; ++k) {
                ZbxValues v;
                cursor->GetValue(k, v);
                row.push_back(v.nType == ZBX_DATE ? v.fDouble : -1);
            }
            rows.push_back(row);
        }
    }
    cursor->Delete();
    return rows;
}

TEST(FlatTable, DatesAndTimesAreReadInTheEngineLanguage)
{
    // Dates, times and date-times are recognized by the number formatter of
    // the engine's language: the part order of "01.02.1997" is the
    // language's, a four-digit first part is always the year; anything
    // unreadable in a date column is NULL.
    TempDir dir;
    dir.Write("d.txt", "d;t;ts;n\n01.02.1997;12:30;1997-02-01 18:00:00;1.5\n"
                       "1997-01-03;25:00;tomorrow;2\n31.02.1997;00:00:30;03.01.1997 06:00;x\n");
    const double feb1 = ZdbTools::DayNumber(1997, 2, 1), jan2 = ZdbTools::DayNumber(1997, 1, 2),
                 jan3 = ZdbTools::DayNumber(1997, 1, 3), mar1 = ZdbTools::DayNumber(1997, 3, 1);
    const International saved = ZdbTools::GetInternational();
    const bool savedOrder = ZdbTools::IsCodePointOrder();
    const struct {
        LanguageType language;
        double first; // "01.02.1997"
        double third; // "03.01.1997 06:00"
    } cases[] = {
        {LANGUAGE_GERMAN, feb1, jan3 + 0.25},
        {LANGUAGE_ENGLISH_US, jan2, mar1 + 0.25},
    };
    for (const auto& k : cases) {
        ZdbTools::SetInternational(International(k.language));
        Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
        ASSERT_NE(c.Get(), nullptr) << c.Error();
        EXPECT_EQ(Types(*c.Get(), "d"),
                  (std::vector<ZdbDatabaseType>{ZDB_TYPE_DATE, ZDB_TYPE_TIME, ZDB_TYPE_TIMESTAMP,
                                                ZDB_TYPE_VARCHAR}))
            << k.language;
        using R = std::vector<std::vector<double>>;
        EXPECT_EQ(DateRows(*c.Get(), "SELECT d, t, ts FROM d", 3),
                  (R{{k.first, 0.5 + 30.0 / 1440, feb1 + 0.75},
                     {jan3, -1, -1},
                     {-1, 30.0 / 86400, k.third}}))
            << k.language;
    }
    ZdbTools::SetInternational(saved, savedOrder);
}

TEST(FlatTable, DelimiterOptionsAndShortHeader)
{
    TempDir dir;
    dir.Write("tab.txt", "a\tb\n1\t2\n");
    dir.Write("bar.txt", "a|b\n3|4\n");
    dir.Write("short.txt", "a;b\n1;2;3\n");
    dir.Write("empty.txt", "a;b\n");
    Connection tab("TYP=TXT;HDR=1;DEL=9;DSN=" + dir.Path());
    EXPECT_EQ(RunQuery(*tab.Get(), "SELECT b FROM tab").rows, (Rows{{"2"}}));
    Connection bar("TYP=TXT;HDR=yes;DEL=|;DSN=" + dir.Path());
    EXPECT_EQ(RunQuery(*bar.Get(), "SELECT a, b FROM bar").rows, (Rows{{"3", "4"}}));
    Connection semi("TYP=TXT;HDR=1;DSN=" + dir.Path());
    const QueryResult s = RunQuery(*semi.Get(), "SELECT * FROM short");
    EXPECT_EQ(s.columns, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.rows, (Rows{{"1", "2"}}));
    const QueryResult e = RunQuery(*semi.Get(), "SELECT * FROM empty");
    EXPECT_EQ(e.code, ZDB_SUCCESS);
    EXPECT_TRUE(e.rows.empty());
    const QueryResult n = RunQuery(*semi.Get(), "SELECT COUNT(*) FROM empty");
    EXPECT_EQ(n.rows, (Rows{{"0"}}));
}

TEST(FlatTable, MovesOverTheGrowingResult)
{
    TempDir dir;
    dir.Write("t.txt", "k;v\n1;a\n2;b\n3;c\n4;d\n5;e"); // last line without a line end
    Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
    ZdbCursor* cur = c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    ASSERT_TRUE(cur->Open("SELECT v FROM t WHERE k <> 3"));
    auto value = [&] { return std::string(cur->Variable(1)->GetString()); };
    EXPECT_EQ(value(), "a");
    const int64_t firstBookmark = cur->Variable(0)->GetInt64();
    EXPECT_EQ(firstBookmark, 4); // byte offset of the first data line
    ASSERT_TRUE(cur->Move(ZDB_POS_NEXT));
    ASSERT_TRUE(cur->Move(ZDB_POS_NEXT));
    EXPECT_EQ(value(), "d");
    ASSERT_TRUE(cur->Move(ZDB_POS_PRIOR));
    EXPECT_EQ(value(), "b");
    ASSERT_TRUE(cur->Move(ZDB_POS_LAST));
    EXPECT_EQ(value(), "e");
    EXPECT_EQ(cur->GetRowCount(), 4);
    EXPECT_FALSE(cur->Move(ZDB_POS_NEXT));
    ASSERT_TRUE(cur->Move(ZDB_POS_PRIOR));
    EXPECT_EQ(value(), "e");
    ASSERT_TRUE(cur->Move(ZDB_POS_BOOKMARK, long(firstBookmark)));
    EXPECT_EQ(value(), "a");
    ASSERT_TRUE(cur->Move(ZDB_POS_ABSOLUTE, 3));
    EXPECT_EQ(value(), "d");
    cur->Delete();
}

TEST(FlatTable, ChangesAreRefused)
{
    TempDir dir;
    dir.Write("t.txt", "k;v\n1;a\n2;b\n");
    const std::string before = "k;v\n1;a\n2;b\n";
    Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
    const struct {
        const char* sql;
        ZdbStatusCode code;
        const char* state;
    } cases[] = {
        {"INSERT INTO t VALUES (3, 'c')", ZDB_ERROR, "S1C00"},
        {"INSERT INTO t VALUES (3)", ZDB_ERROR, "S1000"},
        {"UPDATE t SET v = 'x' WHERE k = 2", ZDB_ERROR, "S1C00"},
        {"UPDATE t SET v = 'x' WHERE k = 9", ZDB_SUCCESS, ""},
        {"DELETE FROM t WHERE k = 1", ZDB_ERROR, "S1C00"},
        // Nothing ties a positioned statement to another cursor's row here.
        {"DELETE FROM t WHERE CURRENT OF c1", ZDB_ERROR, "S1C00"},
        {"UPDATE t SET v = 'x' WHERE CURRENT OF c1", ZDB_ERROR, "S1C00"},
    };
    for (const auto& k : cases) {
        ZdbCursor* cur = c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, 0);
        cur->Open(k.sql);
        EXPECT_EQ(cur->Status().eCode, k.code) << k.sql;
        if (k.code == ZDB_ERROR) {
            EXPECT_EQ(cur->Status().aSqlState, k.state) << k.sql;
        }
        cur->Delete();
    }
    ZdbCursor* cur = c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, 0);
    ASSERT_TRUE(cur->Open("SELECT * FROM t"));
    EXPECT_FALSE(cur->IsUpdatable());
    EXPECT_FALSE(cur->SetUpdatable(true));
    cur->Delete();
}

TEST(FlatTable, PreparationErrors)
{
    TempDir dir;
    dir.Write("t.txt", "a;b\n1;2\n");
    dir.Write("u.txt", "a;b\n1;2\n");
    Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
    const struct {
        const char* sql;
        const char* state;
        const char* message;
    } cases[] = {
        {"SELECT * FROM t, u", "S1000", "too complex"},
        {"SELECT t.a FROM t x", "S1000", "qualifier"},
        {"SELECT zz FROM t", "S0022", "Unknown column"},
        {"SELECT COUNT(*), a FROM t", "S1000", "Invalid"},
        {"SELECT a FROM t ORDER BY 1", "S1000", "too complex"},
        {"SELECT a FROM t WHERE 1 = a", "S1000", "too complex"},
        {"SELECT a FROM t WHERE NOT a = 1", "S1000", "too complex"},
        {"SELECT a FROM t WHERE a BETWEEN 1 AND 2", "S1000", "too complex"},
        {"SELECT a FROM t WHERE a LIKE TRUE", "S1000", "Invalid"},
        {"SELECT a FROM t WHERE 1 LIKE 'x'", "S1000", "Invalid"},
        {"SELECT a FROM t WHERE zz = 1", "S1000", "Invalid"},
        {"SELECT a FROM t WHERE a = '1'", "S1C00", "wrong type"},
        {"SELECT a FROM t ORDER BY a, b, a, b, a, b, a, b, a, b, a", "S1000", "too complex"},
    };
    for (const auto& k : cases) {
        const QueryResult r = RunQuery(*c.Get(), k.sql);
        EXPECT_EQ(r.code, ZDB_ERROR) << k.sql;
        EXPECT_EQ(r.sqlState, k.state) << k.sql;
        EXPECT_NE(r.message.find(k.message), std::string::npos) << k.sql << ": " << r.message;
    }
    const QueryResult dup = RunQuery(*c.Get(), "SELECT a, a, x.b FROM t x WHERE x.a = b");
    EXPECT_EQ(dup.columns, (std::vector<std::string>{"a", "expr1", "b"}));
    EXPECT_EQ(dup.rows, (Rows{}));
}

} // namespace
} // namespace qk::test

namespace qk::test {
namespace {

// A table of several MiB whose lines cross the driver's read blocks: CR LF
// and LF endings, quoted fields holding delimiters and quotes, lines of
// every length, one line longer than a read block, and a last line without
// its line end. Scans, counts and sorted results (whose rows are delivered
// from kept bytes) must all give the rows as written.
TEST(FlatTable, LargeFileAcrossReadBlocks)
{
    constexpr int N = 30000;
    constexpr int LONG_ROW = 12345;
    std::vector<std::string> names(N), notes(N);
    std::string file = "id;name;note\n";
    for (int i = 0; i < N; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "row%05d", int((long(i) * 7919) % N));
        names[size_t(i)] = name;
        std::string stored;
        if (i == LONG_ROW) {
            notes[size_t(i)] = std::string(size_t(1536) << 10, 'z');
            stored = notes[size_t(i)];
        } else if (i % 97 == 0) {
            notes[size_t(i)] = "semi;colon \"quoted\" " + std::to_string(i);
            stored = "\"semi;colon \"\"quoted\"\" " + std::to_string(i) + "\"";
        } else {
            notes[size_t(i)] = "plain" + std::string(size_t(i % 251), char('a' + i % 26));
            stored = notes[size_t(i)];
        }
        file += std::to_string(i) + ";" + name + ";" + stored;
        if (i + 1 < N)
            file += i % 3 == 0 ? "\r\n" : "\n";
    }
    TempDir dir;
    dir.Write("big.txt", file);
    Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();

    QueryResult r = RunQuery(*c.Get(), "SELECT COUNT(*) FROM big");
    ASSERT_EQ(r.code, ZDB_SUCCESS) << r.message;
    EXPECT_EQ(r.rows, (Rows{{std::to_string(N)}}));

    r = RunQuery(*c.Get(), "SELECT id, name, note FROM big");
    ASSERT_EQ(r.code, ZDB_SUCCESS) << r.message;
    ASSERT_EQ(r.rows.size(), size_t(N));
    for (int i = 0; i < N; ++i) {
        const std::vector<std::string> want{std::to_string(i), names[size_t(i)], notes[size_t(i)]};
        ASSERT_EQ(r.rows[size_t(i)], want) << "row " << i;
    }

    // Sorted, with the long row among them; then by a text key.
    r = RunQuery(*c.Get(), "SELECT id, note FROM big WHERE id >= 12300 AND id < 12400 "
                           "ORDER BY id DESC");
    ASSERT_EQ(r.code, ZDB_SUCCESS) << r.message;
    ASSERT_EQ(r.rows.size(), 100u);
    for (int k = 0; k < 100; ++k)
        ASSERT_EQ(r.rows[size_t(k)],
                  (std::vector<std::string>{std::to_string(12399 - k), notes[size_t(12399 - k)]}));

    r = RunQuery(*c.Get(), "SELECT name, id FROM big WHERE note LIKE '%colon%' ORDER BY name");
    ASSERT_EQ(r.code, ZDB_SUCCESS) << r.message;
    Rows want;
    for (int i = 0; i < N; i += 97)
        want.push_back(std::vector<std::string>{names[size_t(i)], std::to_string(i)});
    std::sort(want.begin(), want.end());
    EXPECT_EQ(r.rows, want);
}

// A text column compared with a constant reads the field's bytes in place:
// quoted fields compare by their text, empty ones are NULL, case is ignored.
TEST(FlatTable, TextComparisonsReadQuotedAndEmptyFields)
{
    TempDir dir;
    dir.Write("t.txt", "id;note\n1;\"a;b\"\n2;\"say \"\"hi\"\"\"\n3;\n4;B\n5;a;b\n");
    Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    const struct {
        const char* where;
        Rows ids;
    } cases[] = {
        {"note = 'A;B'", {{"1"}}},
        {"note = 'say \"hi\"'", {{"2"}}},
        {"note <> 'b'", {{"1"}, {"2"}, {"5"}}},
        {"note < 'b'", {{"1"}, {"5"}}},
        {"note >= 'b' AND id > 1", {{"2"}, {"4"}}},
        {"note = 'a' OR note IS NULL", {{"3"}, {"5"}}},
    };
    for (const auto& k : cases) {
        const QueryResult r = RunQuery(*c.Get(), std::string("SELECT id FROM t WHERE ") + k.where);
        ASSERT_EQ(r.code, ZDB_SUCCESS) << k.where << ": " << r.message;
        EXPECT_EQ(r.rows, k.ids) << k.where;
    }
}

// A forward read splits a line with masks of 64-byte chunks of the read
// block, shared by the lines in a chunk: lines of every length and fields
// of every width, quoted ones (whose delimiters belong to the field) and
// empty ones, CRLF ends, delimiters on each side of chunk edges.
TEST(FlatTable, LinesSplitAcrossChunksOfEveryLayout)
{
    TempDir dir;
    std::string file = "a;b;c;d\n";
    Rows want;
    for (int i = 0; i < 3000; ++i) {
        const std::string b((size_t(i) * 7) % 90 + 1, char('a' + i % 26));
        const std::string d((size_t(i) * 13) % 150, 'z');
        const bool quoted = i % 5 == 0;
        const std::string c =
            i % 3 == 0 ? std::string() : std::string("c").append(std::to_string(i));
        file += std::to_string(i) + ";" + (quoted ? "\"" + b + ";\"\"q\"" : b) + ";" + c + ";" + d +
                (i % 4 == 0 ? "\r\n" : "\n");
        want.push_back({std::to_string(i), quoted ? b + ";\"q" : b, c.empty() ? "NULL" : c,
                        d.empty() ? "NULL" : d});
    }
    dir.Write("t.txt", file);
    Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
    ASSERT_NE(c.Get(), nullptr) << c.Error();
    const QueryResult all = RunQuery(*c.Get(), "SELECT a, b, c, d FROM t WHERE a >= 0");
    ASSERT_EQ(all.code, ZDB_SUCCESS) << all.message;
    EXPECT_EQ(all.rows, want);
    // The last field read in place by a test of each row.
    const QueryResult some =
        RunQuery(*c.Get(), "SELECT a FROM t WHERE d = '" + std::string(13, 'z') + "'");
    ASSERT_EQ(some.code, ZDB_SUCCESS) << some.message;
    Rows ids;
    for (const auto& row : want)
        if (row[3] == std::string(13, 'z'))
            ids.push_back({row[0]});
    EXPECT_EQ(some.rows, ids);
    EXPECT_FALSE(ids.empty());
}

// The ids a prepared statement takes with `texts` or `numbers` (whichever
// is given) as its parameter values.
std::vector<std::string> IdsWithParameters(ZdbConnection& c, const std::string& sql,
                                           const std::vector<std::string>& texts,
                                           const std::vector<double>& numbers)
{
    std::vector<std::string> ids;
    ZdbCursor* cur = c.CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    if (cur->Prepare(sql)) {
        // A statement without parameters has no parameter row.
        for (size_t i = 0; i < texts.size(); ++i)
            cur->ParameterRow()->Variable(uint16_t(i + 1))->PutString(texts[i]);
        for (size_t i = 0; i < numbers.size(); ++i)
            cur->ParameterRow()->Variable(uint16_t(i + 1))->PutDouble(numbers[i]);
        if (cur->Open())
            for (bool on = cur->CurrentRow() != nullptr; on; on = cur->Move(ZDB_POS_NEXT, 1))
                ids.push_back(cur->Variable(1)->GetString());
    }
    EXPECT_TRUE(cur->Status().IsOk() || cur->Status().eCode == ZDB_NO_DATA)
        << sql << ": " << cur->Status().aMessage;
    cur->Delete();
    return ids;
}

// "column op constant" reads numbers and texts straight from the field; the
// same test with a parameter goes through the column's value and the
// collator. Both must take the same rows, on fields with blanks, signs,
// exponents, garbage and digits beyond a short decimal, and on texts that
// differ in case, accents, width, trailing blanks or an ignorable control.
TEST(FlatTable, InPlaceTestsAgreeWithTheValueTests)
{
    TempDir dir;
    const char* const numbers[] = {
        "12",    " 12 ", "+12",        "-0",   "1e1", "12x", "",    "  ",  "0012",
        "-5",    "12.5", " 12.50",     "+1.5", ".5",  "5.",  "-.5", "1,5", "1234567890123456.5",
        "1.2.3", "-",    "99999999999"};
    const char* const texts[] = {"Berlin",
                                 "BERLIN",
                                 "berlin ",
                                 "Ber\x01lin",
                                 "Z\xc3\xbcrich",
                                 "Z\xc3\x9cRICH",
                                 "Zurich",
                                 "",
                                 "\"Berlin\"",
                                 "\xef\xbc\xa2"
                                 "erlin",
                                 "Berlin\xc3\xa9",
                                 "B"};
    for (const char* decimal : {"", "DECDEL=.;"}) {
        // The first data line decides the types: an integer column, or a
        // decimal one with DECDEL.
        std::string file = std::string("id;n;city\n0;") + (*decimal ? "1.5" : "1") + ";x\n";
        int id = 1;
        for (const char* n : numbers) {
            file +=
                std::to_string(id) + ";" + n + ";" + texts[size_t(id) % std::size(texts)] + "\n";
            ++id;
        }
        for (const char* t : texts)
            file += std::to_string(id++) + ";;" + t + "\n";
        dir.Write("t.txt", file);
        Connection c(std::string("TYP=TXT;HDR=1;") + decimal + "DSN=" + dir.Path());
        ASSERT_NE(c.Get(), nullptr) << c.Error();
        const struct {
            const char* constants;
            const char* parameters;
            std::vector<std::string> texts;
            std::vector<double> numbers;
        } cases[] = {
            {"n = 12", "n = ?", {}, {12}},
            {"n <> 12", "n <> ?", {}, {12}},
            {"n < 5", "n < ?", {}, {5}},
            {"n >= 0", "n >= ?", {}, {0}},
            {"n < 12.5", "n < ?", {}, {12.5}},
            {"n > 1000", "n > ?", {}, {1000}},
            {"n >= 0 AND n < 13", "n >= ? AND n < ?", {}, {0, 13}},
            {"city = 'berlin'", "city = ?", {"berlin"}, {}},
            {"city <> 'BERLIN'", "city <> ?", {"BERLIN"}, {}},
            {"city = 'berlin '", "city = ?", {"berlin "}, {}},
            {"city = 'z\xc3\xbcrich'", "city = ?", {"z\xc3\xbcrich"}, {}},
            {"city = 'zurich'", "city = ?", {"zurich"}, {}},
            {"city < 'c'", "city < ?", {"c"}, {}},
            {"city = 'b'", "city = ?", {"b"}, {}},
        };
        for (const auto& k : cases) {
            const std::string select = "SELECT id FROM t WHERE ";
            const std::vector<std::string> a =
                IdsWithParameters(*c.Get(), select + k.constants, {}, {});
            const std::vector<std::string> b =
                IdsWithParameters(*c.Get(), select + k.parameters, k.texts, k.numbers);
            EXPECT_EQ(a, b) << decimal << k.constants;
            EXPECT_FALSE(a.empty()) << decimal << k.constants;
        }
    }
}

// COUNT(*) without WHERE counts lines a block at a time; it must agree with
// the rows a scan reads (COUNT(*) with a WHERE that every row passes reads
// them one by one) on every line layout, and fail where the scan fails.
TEST(FlatTable, CountWithoutWhereAgreesWithTheScan)
{
    const std::string block(size_t(1) << 20, 'x');
    // A data line that fills the first read block up to a quoted field whose
    // line break is the block's last byte: the break ends a line, as
    // everywhere else, so the rest of the field is a row of its own.
    std::string acrossBlock = "id;note\n1;";
    acrossBlock += std::string((size_t(1) << 20) - acrossBlock.size() - 3, 'y') + "\"a\n";
    acrossBlock += "b\"\n2;z\n";
    struct Case {
        const char* what;
        std::string file;
        long rows; // -1: both fail
    } const cases[] = {
        {"final line end", "id;note\n1;a\n2;b\n", 2},
        {"no final line end", "id;note\n1;a\n2;b", 2},
        {"CR LF", "id;note\r\n1;a\r\n2;b\r\n3;c", 3},
        {"empty lines are rows", "id;note\n\n1;a\n\n\n", 4},
        {"header only", "id;note\n", 0},
        {"header without line end", "id;note", 0},
        {"quoted line break across a read block", acrossBlock, 3},
        {"line longer than a read block", "id;note\n1;" + block + block + "\n2;b", 2},
        {"line too long", "id;note\n1;a\n2;" + std::string((size_t(16) << 20) + 1, 'q') + "\n", -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TempDir dir;
        dir.Write("t.txt", k.file);
        Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
        ASSERT_NE(c.Get(), nullptr) << c.Error();
        const QueryResult counted = RunQuery(*c.Get(), "SELECT COUNT(*) FROM t");
        const QueryResult scanned =
            RunQuery(*c.Get(), "SELECT COUNT(*) FROM t WHERE id IS NULL OR id IS NOT NULL");
        if (k.rows < 0) {
            EXPECT_EQ(counted.code, ZDB_ERROR);
            EXPECT_EQ(scanned.code, ZDB_ERROR);
            EXPECT_EQ(counted.message, scanned.message);
            continue;
        }
        ASSERT_EQ(counted.code, ZDB_SUCCESS) << counted.message;
        ASSERT_EQ(scanned.code, ZDB_SUCCESS) << scanned.message;
        EXPECT_EQ(counted.rows, (Rows{{std::to_string(k.rows)}}));
        EXPECT_EQ(scanned.rows, counted.rows);
    }
}

// A file cut short or grown while it is counted: no crash, and the count is
// the scan's: the lines of the bytes still there, or of the size the file
// had when the statement began.
TEST(FlatTable, CountOfAFileChangingSizeWhileRead)
{
    constexpr int N = 150000; // about 3 MiB: the count needs several blocks
    std::string file = "id;note\n";
    size_t cut = 0;
    int rowsBeforeCut = 0;
    for (int i = 0; i < N; ++i) {
        file += std::to_string(i) + ";some text\n";
        if (cut == 0 && file.size() >= (size_t(3) << 19)) {
            cut = file.size();
            rowsBeforeCut = i + 1;
        }
    }
    for (const bool shrink : {true, false}) {
        for (const char* sql :
             {"SELECT COUNT(*) FROM t", "SELECT COUNT(*) FROM t WHERE id IS NOT NULL"}) {
            SCOPED_TRACE(std::string(sql) + (shrink ? " (cut)" : " (grown)"));
            TempDir dir;
            const std::string path = dir.Write("t.txt", file);
            Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
            ASSERT_NE(c.Get(), nullptr) << c.Error();
            // The third call comes while the first read block is being read
            // (the first may come before the statement reads the table).
            int calls = 0;
            bool changed = false;
            c->Environment().aProgressLink = Link([&](void*) -> long {
                if (++calls == 3) {
                    changed = true;
                    if (shrink)
                        std::filesystem::resize_file(path, cut);
                    else
                        std::ofstream(path, std::ios::app) << std::string(size_t(1) << 20, '\n');
                }
                return 0;
            });
            const QueryResult r = RunQuery(*c.Get(), sql);
            ASSERT_EQ(r.code, ZDB_SUCCESS) << r.message;
            EXPECT_TRUE(changed);
            EXPECT_EQ(r.rows, (Rows{{std::to_string(shrink ? rowsBeforeCut : N)}}));
        }
    }
}

} // namespace
} // namespace qk::test
