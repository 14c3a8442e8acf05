// NDX indexes through the engine: every operator answered through an index
// equals the full scan of the same rows and sqlite3 with an index; the
// iterators yield exactly the records their operator holds for; indexes stay
// true through inserts, updates, deletes, alter and compress; unique
// indexes refuse duplicates; the list file; Perl XBase::Index reads our
// files as a peer.
#include "DriverTestSupport.h"

#include "dbengine/core/ZdbCollator.h"
#include "dbengine/core/ZdbTable.h"
#include "dbengine/drivers/dbf/ZdbDBFTable.h"
#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/file/predicate/ZdbOperand.h"
#include "dbengine/drivers/file/predicate/ZdbOperator.h"
#include "dbengine/drivers/ndx/ZdbNDXFileMemo.h"
#include "dbengine/drivers/ndx/ZdbNDXIndex.h"
#include "dbengine/drivers/ndx/ZdbNDXKey.h"
#include "dbengine/drivers/ndx/ZdbNDXTree.h"
#include "platform/tools/ByteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace qk::test {
namespace {

namespace fs = std::filesystem;

// "r<n>", the V value of row n.
std::string Rec(long n)
{
    std::string s = "r";
    s += std::to_string(n);
    return s;
}

const char* const WORDS[] = {"",   "a",  "A",  "ab", "Ab",   "abc", "b",   "B1",
                             "ba", "c2", "zz", "Zy", "m",    "mm",  "MMM", "q9",
                             "k",  "kA", "ka", "x",  "abcd", "b0",  "n",   "NN"};

class NdxQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_c = std::make_unique<Connection>("TYP=DBF;DSN=" + m_dir.Path());
        ASSERT_NE(m_c->Get(), nullptr) << m_c->Error();
    }

    std::unique_ptr<ZdbTable, void (*)(ZdbTable*)> Table(const std::string& name) const
    {
        ZdbTable* t = (*m_c)->CreateTable();
        EXPECT_NE(t, nullptr);
        if (!name.empty()) {
            EXPECT_TRUE(t->Open(name)) << t->Status().aMessage;
        }
        return {t, [](ZdbTable* p) { p->Delete(); }};
    }

    void Exec(const std::string& sql) const
    {
        const QueryResult r = RunQuery(*m_c->Get(), sql);
        ASSERT_TRUE(r.code == ZDB_SUCCESS || r.code == ZDB_SUCCESS_WITH_INFO)
            << sql << ": " << r.message;
    }

    // Table `name`: K CHAR(6), N DECIMAL(8,2), V CHAR(6) (the row's number
    // as "r<n>"), with `rows` rows of repeating words, NULLs and numbers.
    void MakeTable(const std::string& name, int rows)
    {
        auto t = Table("");
        ASSERT_TRUE(t->Create(name));
        t->Columns()->Insert(std::make_unique<ZdbColumn>("K", ZDB_TYPE_CHAR, 6));
        t->Columns()->Insert(std::make_unique<ZdbColumn>("N", ZDB_TYPE_DECIMAL, 8, 2));
        t->Columns()->Insert(std::make_unique<ZdbColumn>("V", ZDB_TYPE_CHAR, 7));
        ASSERT_TRUE(t->Update()) << t->Status().aMessage;
        std::string sqlite =
            "CREATE TABLE " + name + " (K TEXT COLLATE NOCASE, N REAL, V TEXT);\nBEGIN;\n";
        for (int r = 1; r <= rows; ++r) {
            const std::string k = WORDS[(r * 7) % std::size(WORDS)];
            const std::string n = r % 11 == 0 ? "NULL" : std::to_string((r * 13) % 37);
            const std::string values =
                (k.empty() ? "NULL" : "'" + k + "'") + ", " + n + ", 'r" + std::to_string(r) + "'";
            Exec("INSERT INTO " + name + " (K, N, V) VALUES (" + values + ")");
            sqlite += "INSERT INTO " + name + " VALUES (" + values + ");\n";
        }
        sqlite += "COMMIT;\nCREATE INDEX " + name + "k ON " + name + "(K);\nCREATE INDEX " + name +
                  "n ON " + name + "(N);\n";
        RunSqlite(m_dir.File("peer.db"), sqlite);
    }

    // Table `name`: K CHAR(6), V CHAR(7), 80 rows of keys that the
    // collation and code-point order sort differently ("+", "-", "_").
    void MakePunctuatedTable(const std::string& name)
    {
        const char* keys[] = {"a+b", "a-b", "a_b", "a+c", "b", "a-a", "a_c", "A+B"};
        auto t = Table("");
        ASSERT_TRUE(t->Create(name));
        t->Columns()->Insert(std::make_unique<ZdbColumn>("K", ZDB_TYPE_CHAR, 6));
        t->Columns()->Insert(std::make_unique<ZdbColumn>("V", ZDB_TYPE_CHAR, 7));
        ASSERT_TRUE(t->Update()) << t->Status().aMessage;
        for (int r = 1; r <= 80; ++r)
            Exec("INSERT INTO " + name + " (K, V) VALUES ('" + keys[r % std::size(keys)] + "', '" +
                 Rec(r) + "')");
    }

    std::string CreateIndex(const std::string& table, const std::string& index,
                            const std::string& column, bool unique = false) const
    {
        auto t = Table(table);
        ZdbIndex* ix = t->CreateIndex();
        if (!ix)
            return "no index object";
        std::string error;
        if (!ix->Create(index)) {
            error = ix->Status().aMessage;
        } else {
            const ZdbColumn* c =
                t->StoredColumns()->GetObject(t->StoredColumns()->ColumnNumber(column));
            ix->Columns()->Insert(std::make_unique<ZdbColumn>(*c));
            if (unique)
                ix->SetFlags(ZdbIndex::INDEX_UNIQUE);
            if (!ix->Update())
                error = ix->Status().aMessage.empty() ? "failed" : ix->Status().aMessage;
        }
        ix->Delete();
        return error;
    }

    // The V values of the rows `where` selects, sorted.
    std::vector<std::string> Select(const std::string& table, const std::string& where) const
    {
        const QueryResult r = RunQuery(*m_c->Get(), "SELECT V FROM " + table + " WHERE " + where);
        EXPECT_EQ(r.code, ZDB_SUCCESS) << where << ": " << r.message;
        std::vector<std::string> out;
        for (const auto& row : r.rows)
            out.push_back(row[0]);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> Sqlite(const std::string& table, const std::string& where) const
    {
        std::vector<std::string> out;
        for (const auto& row :
             RunSqlite(m_dir.File("peer.db"), "SELECT V FROM " + table + " WHERE " + where + ";"))
            out.push_back(row[0]);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Every entry of index file `file`, checked for structure.
    std::vector<ZdbNDXNode> Entries(const std::string& file) const
    {
        ZdbNDXTree tree(CHARSET_IBMPC_437);
        EXPECT_TRUE(tree.Open(m_dir.File(file), true)) << file;
        std::vector<ZdbNDXNode> all;
        EXPECT_EQ(tree.Check(&all, true), "") << file;
        return all;
    }
    // The records of the live rows, by the engine's scan of the copy `u`.
    std::multiset<std::pair<std::string, uint32_t>> LiveKeys(const std::string& table)
    {
        std::multiset<std::pair<std::string, uint32_t>> out;
        const QueryResult r = RunQuery(*m_c->Get(), "SELECT K, V FROM " + table);
        for (const auto& row : r.rows)
            out.emplace(row[0], uint32_t(std::stoul(row[1].substr(1))));
        return out;
    }
    void CopyTable(const std::string& from, const std::string& to) const
    {
        fs::copy_file(m_dir.File(from + ".dbf"), m_dir.File(to + ".dbf"),
                      fs::copy_options::overwrite_existing);
    }

    // Perl XBase::Index's records for each of `keys` (padded to the key
    // length) in index file `file`: one line per key, records ascending.
    std::string PerlFindEq(const std::string& file, const std::vector<std::string>& keys) const
    {
        const std::string script = m_dir.File("find.pl");
        WriteFile(script, R"(use XBase::Index;
my ($file, @keys) = @ARGV;
my $index = XBase::Index->new($file) or die XBase::Index->errstr;
for my $key (@keys) {
    my $want = sprintf("%-" . $index->{'key_length'} . "s", $key);
    $index->prepare_select_eq($want);
    my @found;
    while (my ($k, $r) = $index->fetch) { last if $k ne $want; push @found, $r; }
    print join(",", sort { $a <=> $b } @found), "\n";
}
)");
        std::vector<std::string> args = {"/usr/bin/perl", script, m_dir.File(file)};
        args.insert(args.end(), keys.begin(), keys.end());
        const std::string out = m_dir.File("perl.out");
        const pid_t pid = fork();
        if (pid == 0) {
            if (!freopen(out.c_str(), "w", stdout))
                _exit(126);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_EQ(status, 0);
        return ReadFile(out);
    }

    TempDir m_dir;
    std::unique_ptr<Connection> m_c;
};

// Every operator on a text and a number index, alone and ANDed: the result
// through the index equals the full scan of an unindexed copy, and sqlite3's
// with its indexes (NOT LIKE on NULL differs by design: true here).
TEST_F(NdxQuery, EveryOperatorEqualsTheScanAndSqlite)
{
    MakeTable("t", 400);
    ASSERT_EQ(CreateIndex("t", "tk", "K"), "");
    ASSERT_EQ(CreateIndex("t", "tn", "N"), "");
    CopyTable("t", "u");
    const char* const wheres[] = {
        "K = 'ab'",
        "K = 'AB'",
        "K = 'zz'",
        "K = 'nothere'",
        "K <> 'ab'",
        "K < 'b'",
        "K <= 'b'",
        "K > 'ka'",
        "K >= 'KA'",
        "K >= 'kb'",
        "K LIKE 'a%'",
        "K LIKE '_b%'",
        "K IS NULL",
        "K IS NOT NULL",
        "N = 3",
        "N = 0",
        "N <> 3",
        "N < 5",
        "N <= 2",
        "N > 30",
        "N >= 36",
        "N IS NULL",
        "N IS NOT NULL",
        "K = 'b' AND N > 2",
        "K >= 'm' AND N < 10 AND N > 3",
        "K = 'a' OR N = 3",
        "K = 'a' OR K = 'zz' OR K = 'nothere'",
        "(K = 'a' OR N = 3) AND K < 'm'",
        "K LIKE 'a%' OR (N > 30 AND K >= 'm')",
        "K = 'ab' OR N IS NULL",
        "K = 'ab' OR V = 'r5'",
        "K = 'nothere' OR N = 999",
        "N < 2 OR N > 35 OR K IS NULL",
        // Ranges on one index: one walk between the bounds.
        "K >= 'b' AND K < 'm'",
        "K > 'ab' AND K <= 'KA'",
        "K < 'MM' AND K > 'b0'",
        "K >= 'zz' AND K < 'a'",
        "N >= 3 AND N < 20",
        "N > 2 AND N <= 30 AND K = 'b'",
        "N <= 0 AND N >= 0",
        "(K >= 'a' AND K < 'b') OR N = 3",
    };
    for (const char* where : wheres) {
        SCOPED_TRACE(where);
        const std::vector<std::string> indexed = Select("t", where);
        EXPECT_EQ(indexed, Select("u", where));
        EXPECT_EQ(indexed, Sqlite("t", where));
    }
    for (const char* where : {"K NOT LIKE 'a%'", "N NOT LIKE '3%'", "N LIKE '1%'"}) {
        SCOPED_TRACE(where);
        EXPECT_EQ(Select("t", where), Select("u", where));
    }
}

// ORDER BY one indexed column without WHERE reads the index: the rows and
// their order equal the sort of an unindexed copy, ascending and
// descending, over duplicates, NULL and blank texts, mixed case, number
// NULLs beside zeros and negatives, and deleted records.
TEST_F(NdxQuery, OrderByFromTheIndexEqualsTheSort)
{
    MakeTable("t", 300);
    for (const char* v : {"r301", "r302", "r303"})
        Exec(std::string("INSERT INTO t (K, N, V) VALUES ('neg', '-4.5', '") + v + "')");
    Exec("UPDATE t SET K = '  ' WHERE V = 'r7'");
    Exec("DELETE FROM t WHERE V = 'r9' OR V = 'r100'");
    ASSERT_EQ(CreateIndex("t", "tk", "K"), "");
    ASSERT_EQ(CreateIndex("t", "tn", "N"), "");
    Exec("DELETE FROM t WHERE V = 'r10' OR V = 'r12'");
    CopyTable("t", "u");
    const auto rows = [&](const std::string& table, const std::string& order) {
        const QueryResult r =
            RunQuery(*m_c->Get(), "SELECT K, N, V FROM " + table + " ORDER BY " + order);
        EXPECT_EQ(r.code, ZDB_SUCCESS) << order << ": " << r.message;
        return r.rows;
    };
    for (const char* order : {"K", "K DESC", "N", "N DESC", "V", "V DESC"}) {
        SCOPED_TRACE(order);
        const Rows sorted = rows("u", order);
        EXPECT_EQ(sorted.size(), 299u);
        EXPECT_EQ(std::count(sorted.begin(), sorted.end(),
                             std::vector<std::string>{"neg", "-4.5", "r302"}),
                  1);
        EXPECT_EQ(rows("t", order), sorted);
    }
}

// The same over a table python3-dbf wrote (blank texts and numbers are
// None there); and the order really comes from the index: a key changed in
// the file behind the index's back keeps its indexed place.
TEST_F(NdxQuery, OrderByFromTheIndexOfAPython3DbfTable)
{
    std::string csv = "K;N;V\n";
    for (int r = 1; r <= 120; ++r) {
        const std::string k = WORDS[(r * 5) % std::size(WORDS)];
        const std::string n = r % 7 == 0 ? "" : std::to_string((r * 11) % 13 - 6);
        csv += k + ";" + n + ";" + Rec(r) + "\n";
    }
    WriteFile(m_dir.File("p.csv"), csv);
    ASSERT_TRUE(MakeDbfCopy(m_dir.File("p.csv"), m_dir.Path(), "p", "K C(6); N N(6,0); V C(7)",
                            "cp437", "float(v)"));
    CopyTable("p", "u");
    ASSERT_EQ(CreateIndex("p", "pk", "K"), "");
    ASSERT_EQ(CreateIndex("p", "pn", "N"), "");
    const auto order = [&](const std::string& table, const std::string& by) {
        const QueryResult r = RunQuery(*m_c->Get(), "SELECT V FROM " + table + " ORDER BY " + by);
        EXPECT_EQ(r.code, ZDB_SUCCESS) << by << ": " << r.message;
        std::vector<std::string> out;
        for (const auto& row : r.rows)
            out.push_back(row[0]);
        return out;
    };
    for (const char* by : {"K", "K DESC", "N", "N DESC"}) {
        SCOPED_TRACE(by);
        const std::vector<std::string> sorted = order("u", by);
        EXPECT_EQ(sorted.size(), 120u);
        EXPECT_EQ(order("p", by), sorted);
    }
    // Record 1's K ("abc" at offset 1 of its record) becomes "zz" in the
    // file only: the index still places it among the "abc" rows.
    std::string bytes = ReadFile(m_dir.File("p.dbf"));
    const size_t header = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
    ASSERT_EQ(bytes.substr(header + 1, 6), "abc   ");
    bytes.replace(header + 1, 3, "zz ");
    WriteFile(m_dir.File("p.dbf"), bytes);
    const std::vector<std::string> indexed = order("p", "K");
    const auto at = std::find(indexed.begin(), indexed.end(), "r1") - indexed.begin();
    EXPECT_LT(at, 60) << "record 1 sorted as its new key";
}

// An OR of indexed comparisons reads only the union of their records; an
// OR with a side no index answers reads every record. Shown by a key
// changed in the file behind the indexes' back: only a scan sees it.
TEST_F(NdxQuery, OrReadsTheUnionOfIndexedRecords)
{
    MakeTable("t", 60);
    ASSERT_EQ(CreateIndex("t", "tk", "K"), "");
    ASSERT_EQ(CreateIndex("t", "tn", "N"), "");
    // Record 2's K ("MMM") becomes "a" in the file only.
    std::string bytes = ReadFile(m_dir.File("t.dbf"));
    const size_t header = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
    const size_t recordLength = uint8_t(bytes[10]) | uint8_t(bytes[11]) << 8;
    ASSERT_EQ(bytes.substr(header + recordLength + 1, 6), "MMM   ");
    bytes.replace(header + recordLength + 1, 3, "a  ");
    WriteFile(m_dir.File("t.dbf"), bytes);
    const auto has2 = [&](const std::string& where) {
        const std::vector<std::string> rows = Select("t", where);
        return std::find(rows.begin(), rows.end(), "r2") != rows.end();
    };
    EXPECT_FALSE(has2("K = 'a' OR N = 3"));
    EXPECT_FALSE(has2("(K = 'a' OR K = 'b') AND N < 40"));
    EXPECT_TRUE(has2("K = 'a' OR V = 'nothere'"));
    EXPECT_TRUE(has2("K = 'a' OR N IS NULL"));
    // A narrow range is read through the index; an index that leaves out
    // only the "MMM" records picks so many that the table is scanned, and
    // the changed key is seen.
    EXPECT_FALSE(has2("K >= 'a' AND K < 'b'"));
    EXPECT_TRUE(has2("K <> 'MMM'"));
}

// A leaf damaged in the middle of the file: queries that would walk it read
// the table instead and answer as the scan does, never with a part.
TEST_F(NdxQuery, DamagedLeafFallsBackToTheScan)
{
    MakeTable("t", 300);
    ASSERT_EQ(CreateIndex("t", "tk", "K"), "");
    CopyTable("t", "u");
    std::string bytes = ReadFile(m_dir.File("tk.ndx"));
    ASSERT_GT(bytes.size(), 8u * 512);
    bytes[5 * 512] = char(0xFF); // an entry count beyond the page
    bytes[5 * 512 + 1] = char(0x7F);
    WriteFile(m_dir.File("tk.ndx"), bytes);
    for (const char* query :
         {"SELECT V FROM t ORDER BY K", "SELECT V FROM t WHERE K >= 'a' ORDER BY V",
          "SELECT V FROM t WHERE K <> 'b' OR K = 'zz' ORDER BY V"}) {
        SCOPED_TRACE(query);
        std::string copy = query;
        copy.replace(copy.find(" t "), 3, " u ");
        EXPECT_EQ(RunQuery(*m_c->Get(), query).rows, RunQuery(*m_c->Get(), copy).rows);
    }
}

// An index whose text keys were made under another text order (here the
// collation, read under code-point order, where "+", "-" and "_" sort
// otherwise) is not searched: the table says so, answers as a scan of an
// unindexed copy, and refuses changes that would leave the index behind.
TEST_F(NdxQuery, IndexOfAnotherTextOrderIsNotSearched)
{
    {
        const EngineLanguage collation(LANGUAGE_ENGLISH_US);
        MakePunctuatedTable("t");
        CopyTable("t", "u");
        ASSERT_EQ(CreateIndex("t", "tk", "K"), "");
        EXPECT_EQ(Table("t")->Status().eCode, ZDB_SUCCESS);
    }
    const std::string dbf = ReadFile(m_dir.File("t.dbf"));
    const std::string ndx = ReadFile(m_dir.File("tk.ndx"));
    {
        const EngineLanguage codePoints(LANGUAGE_ENGLISH_US, true);
        auto t = Table("t");
        EXPECT_EQ(t->Status().eCode, ZDB_SUCCESS_WITH_INFO);
        EXPECT_NE(t->Status().aMessage.find("tk"), String::npos) << t->Status().aMessage;
        EXPECT_NE(t->Status().aMessage.find("another text order"), String::npos);
        for (const char* query :
             {"SELECT V FROM t WHERE K = 'a-b'", "SELECT V FROM t WHERE K < 'a_' ORDER BY V",
              "SELECT V FROM t WHERE K >= 'a-a' AND K <= 'a_b' ORDER BY V",
              "SELECT K, V FROM t ORDER BY K, V", "SELECT K FROM t ORDER BY K"}) {
            SCOPED_TRACE(query);
            std::string copy = query;
            copy.replace(copy.find(" t "), 3, " u ");
            const QueryResult ours = RunQuery(*m_c->Get(), query);
            EXPECT_TRUE(ours.code == ZDB_SUCCESS || ours.code == ZDB_SUCCESS_WITH_INFO)
                << ours.message;
            EXPECT_FALSE(ours.rows.empty());
            EXPECT_EQ(ours.rows, RunQuery(*m_c->Get(), copy).rows);
        }
        const QueryResult insert = RunQuery(*m_c->Get(), "INSERT INTO t (K, V) VALUES ('x', 'r0')");
        EXPECT_EQ(insert.code, ZDB_ERROR);
        EXPECT_EQ(insert.sqlState, "42000") << insert.message;
    }
    EXPECT_TRUE(ReadFile(m_dir.File("t.dbf")) == dbf);
    EXPECT_TRUE(ReadFile(m_dir.File("tk.ndx")) == ndx);
    // Under the order it was made in, it is used and kept up again.
    const EngineLanguage collation(LANGUAGE_ENGLISH_US);
    EXPECT_EQ(Table("t")->Status().eCode, ZDB_SUCCESS);
    Exec("INSERT INTO t (K, V) VALUES ('x', 'r0')");
    EXPECT_EQ(Select("t", "K = 'x'"), std::vector<std::string>{"r0"});
}

// The order check's answer is kept for an index file while the file is
// unchanged; an index of another text order that another program puts in
// its place, rewritten in place or renamed over it, is found out at the
// next open all the same.
TEST_F(NdxQuery, IndexReplacedBehindTheEngineIsCheckedAgain)
{
    const EngineLanguage collation(LANGUAGE_ENGLISH_US);
    MakePunctuatedTable("t");
    CopyTable("t", "u");
    CopyTable("t", "s");
    ASSERT_EQ(CreateIndex("t", "tk", "K"), "");
    {
        // The other program's index: the same rows in code-point order.
        const EngineLanguage codePoints(LANGUAGE_ENGLISH_US, true);
        ASSERT_EQ(CreateIndex("u", "uk", "K"), "");
    }
    const std::string ours = ReadFile(m_dir.File("tk.ndx"));
    const std::string other = ReadFile(m_dir.File("uk.ndx"));
    ASSERT_EQ(ours.size(), other.size());
    ASSERT_NE(ours, other);
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed over it" : "rewritten in place");
        WriteFile(m_dir.File("tk.ndx"), ours);
        EXPECT_EQ(Table("t")->Status().eCode, ZDB_SUCCESS); // checked and known now
        EXPECT_EQ(Table("t")->Status().eCode, ZDB_SUCCESS);
        // A coarse file-system clock gives two writes within one tick the
        // same time; another program's write comes later than that.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (renamed) {
            WriteFile(m_dir.File("new.ndx"), other);
            fs::rename(m_dir.File("new.ndx"), m_dir.File("tk.ndx"));
        } else {
            WriteFile(m_dir.File("tk.ndx"), other);
        }
        auto t = Table("t");
        EXPECT_EQ(t->Status().eCode, ZDB_SUCCESS_WITH_INFO);
        EXPECT_NE(t->Status().aMessage.find("another text order"), String::npos);
        const char* query = "SELECT V FROM t WHERE K >= 'a-a' AND K <= 'a_b' ORDER BY V";
        EXPECT_EQ(
            RunQuery(*m_c->Get(), query).rows,
            RunQuery(*m_c->Get(), "SELECT V FROM s WHERE K >= 'a-a' AND K <= 'a_b' ORDER BY V")
                .rows);
        EXPECT_EQ(RunQuery(*m_c->Get(), "DELETE FROM t WHERE V = 'r1'").sqlState, "42000");
        EXPECT_TRUE(ReadFile(m_dir.File("tk.ndx")) == other);
    }
}

// After the engine's own INSERT, UPDATE and DELETE the index files are still
// known: the next statement takes their headers and their text order without
// reading them, and the index answers it.
TEST_F(NdxQuery, OwnWritesKeepTheIndexesKnown)
{
    MakeTable("t", 300);
    ASSERT_EQ(CreateIndex("t", "tk", "K"), "");
    ASSERT_EQ(CreateIndex("t", "tn", "N"), "");
    CopyTable("t", "s");
    const std::string order = ZdbCollator::OrderName(m_c->Get()->GetCharSet());
    const auto knownAsItIs = [&](const char* file) {
        const std::optional<ZdbNDXFileMemo::Known> known = ZdbNDXFileMemo::Recall(m_dir.File(file));
        ZdbNDXTree tree(m_c->Get()->GetCharSet());
        if (!known || !known->header || !tree.Open(m_dir.File(file), true))
            return false;
        const ZdbNDXHeader& h = tree.Header();
        const ZdbNDXHeader& k = *known->header;
        return h.root == k.root && h.nextFree == k.nextFree && h.keyLength == k.keyLength &&
               h.keyType == k.keyType && h.unique == k.unique && h.keyExpression == k.keyExpression;
    };
    EXPECT_TRUE(knownAsItIs("tk.ndx"));
    EXPECT_TRUE(knownAsItIs("tn.ndx"));
    for (const char* change :
         {"INSERT INTO t (K, N, V) VALUES ('kA', 5, 'r900')",
          "UPDATE t SET K = 'zz' WHERE V = 'r7'", "UPDATE t SET N = 36 WHERE V = 'r9'",
          "DELETE FROM t WHERE V = 'r8'"}) {
        SCOPED_TRACE(change);
        Exec(change);
        std::string copy = change;
        copy.replace(copy.find(" t "), 3, " s ");
        Exec(copy);
        EXPECT_EQ(ZdbNDXFileMemo::InOrder(m_dir.File("tk.ndx"), order), std::optional<bool>(true));
        EXPECT_TRUE(knownAsItIs("tk.ndx"));
        EXPECT_TRUE(knownAsItIs("tn.ndx"));
        for (const char* where :
             {"K = 'kA'", "K = 'zz'", "K >= 'a' AND K < 'b'", "N = 36", "N < 6"})
            EXPECT_EQ(Select("t", where), Select("s", where)) << where;
    }
    EXPECT_EQ(Entries("tk.ndx").size(), 300u);
}

// Header fields that do not fit the file (an entry size neither stride, a
// next free page far past its end): the index is not used, so queries answer
// as the scan does and inserts neither read nor grow it.
TEST_F(NdxQuery, DamagedHeaderFieldsFallBackToTheScan)
{
    MakeTable("t", 300);
    ASSERT_EQ(CreateIndex("t", "tk", "K"), "");
    const std::string good = ReadFile(m_dir.File("tk.ndx"));
    const std::string table = ReadFile(m_dir.File("t.dbf"));
    const struct {
        const char* what;
        size_t offset;
        std::string bytes;
    } cases[] = {
        {"entry size 0", 18, std::string("\0\0", 2)},
        {"next free page 0x7FFFFFF0", 4, std::string("\xf0\xff\xff\x7f", 4)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        WriteFile(m_dir.File("t.dbf"), table);
        CopyTable("t", "u");
        std::string bad = good;
        bad.replace(k.offset, k.bytes.size(), k.bytes);
        WriteFile(m_dir.File("tk.ndx"), bad);
        for (const char* where : {"K > 'a' AND K < 'm'", "K = 'ab'", "K >= 'k'"})
            EXPECT_EQ(Select("t", where), Select("u", where)) << where;
        for (int r = 1; r <= 40; ++r)
            Exec("INSERT INTO t (K, N, V) VALUES ('ka', 1, 'n" + std::to_string(r) + "')");
        EXPECT_EQ(Select("t", "K = 'ka'").size(), Select("u", "K = 'ka'").size() + 40);
        EXPECT_EQ(ReadFile(m_dir.File("tk.ndx")), bad);
    }
}

// The iterators themselves: for each operator the records yielded are the
// records the row test takes (text keys), or those plus the NULL rows whose
// key reads as 0 (number keys, re-tested on the row by the engine).
TEST_F(NdxQuery, IteratorsYieldWhatTheOperatorHoldsFor)
{
    MakeTable("t", 300);
    ASSERT_EQ(CreateIndex("t", "tk", "K"), "");
    ASSERT_EQ(CreateIndex("t", "tn", "N"), "");
    CopyTable("t", "u");
    auto t = Table("t");
    auto* dbf = static_cast<ZdbDBFTable*>(t.get());
    const ZdbColumnsRef& columns = dbf->DescribedColumns();
    auto* k = static_cast<ZdbFILEColumn*>(columns->GetObject(columns->ColumnNumber("K")));
    auto* n = static_cast<ZdbFILEColumn*>(columns->GetObject(columns->ColumnNumber("N")));
    ASSERT_NE(k->GetIndex(), nullptr);
    ASSERT_NE(n->GetIndex(), nullptr);
    struct Case {
        ZdbPredicateType kind;
        const char* text;
        double number;
        const char* where;
    };
    const Case cases[] = {
        {ZDB_PRED_EQUAL, "kA", 3, "= "},    {ZDB_PRED_NOTEQUAL, "kA", 3, "<> "},
        {ZDB_PRED_LESS, "b", 3, "< "},      {ZDB_PRED_LESSOREQUAL, "b", 2, "<= "},
        {ZDB_PRED_GREATER, "KA", 0, "> "},  {ZDB_PRED_GREATEROREQUAL, "b1", 30, ">= "},
        {ZDB_PRED_EQUAL, "ZZZ", 999, "= "}, {ZDB_PRED_LESS, "", 0, "< "},
    };
    const CharSet cs = (*m_c)->GetCharSet();
    const auto records = [](ZdbFILEIndexIterator& it) {
        std::vector<std::string> out;
        std::set<uint32_t> once;
        for (uint32_t r = it.First(); r != 0xFFFFFFFFu; r = it.Next()) {
            EXPECT_TRUE(once.insert(r).second) << "record " << r << " twice";
            out.push_back(Rec(r));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> nullN = Select("t", "N IS NULL");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where + std::string(c.text));
        ZdbOp_COMPARE op(c.kind, cs);
        ZdbOperandResult textValue(ZDB_TYPE_VARCHAR);
        textValue.Value()->PutString(c.text);
        auto it = k->GetIndex()->CreateIterator(&op, &textValue);
        ASSERT_TRUE(it->m_status.IsOk());
        EXPECT_EQ(records(*it), Select("t", std::string("K ") + c.where + "'" + c.text + "'"));

        ZdbOperandResult number(ZDB_TYPE_DOUBLE);
        number.Value()->PutDouble(c.number);
        auto itn = n->GetIndex()->CreateIterator(&op, &number);
        ASSERT_TRUE(itn->m_status.IsOk());
        std::vector<std::string> want =
            Select("t", std::string("N ") + c.where + std::to_string(c.number));
        ZdbOperandResult zero(ZDB_TYPE_DOUBLE);
        zero.Value()->PutDouble(0);
        ZdbOperandResult keyZero(ZDB_TYPE_DOUBLE);
        keyZero.Value()->PutDouble(0);
        if (op.Operate(&keyZero, &number)) {
            want.insert(want.end(), nullN.begin(), nullN.end());
            std::sort(want.begin(), want.end());
        }
        EXPECT_EQ(records(*itn), want);
    }
    // A low and a high bound in one walk: exactly the records of both.
    const struct {
        ZdbPredicateType low, high;
        const char *from, *to;
    } ranges[] = {{ZDB_PRED_GREATEROREQUAL, ZDB_PRED_LESS, "b", "m"},
                  {ZDB_PRED_GREATER, ZDB_PRED_LESSOREQUAL, "AB", "kA"},
                  {ZDB_PRED_GREATER, ZDB_PRED_LESS, "zz", "a"}};
    for (const auto& r : ranges) {
        ZdbOp_COMPARE low(r.low, cs), high(r.high, cs);
        ZdbOperandResult from(ZDB_TYPE_VARCHAR), to(ZDB_TYPE_VARCHAR);
        from.Value()->PutString(r.from);
        to.Value()->PutString(r.to);
        auto it = k->GetIndex()->CreateRangeIterator(&low, &from, &high, &to);
        ASSERT_TRUE(it && it->m_status.IsOk());
        const std::string where = std::string("K ") + (r.low == ZDB_PRED_GREATER ? ">" : ">=") +
                                  " '" + r.from + "' AND K " +
                                  (r.high == ZDB_PRED_LESS ? "<" : "<=") + " '" + r.to + "'";
        EXPECT_EQ(records(*it), Select("u", where)) << where;
    }
    // Without operator: every record in key order; IS NULL on text keys.
    auto all = k->GetIndex()->CreateIterator(nullptr, nullptr);
    EXPECT_EQ(records(*all).size(), 300u);
    ZdbOp_ISNULL isNull;
    auto nulls = k->GetIndex()->CreateIterator(&isNull, nullptr);
    ASSERT_TRUE(nulls->m_status.IsOk());
    EXPECT_EQ(records(*nulls), Select("t", "K IS NULL"));
    // A number index cannot tell NULL from 0: it declines, the row decides.
    EXPECT_FALSE(n->GetIndex()->CreateIterator(&isNull, nullptr)->m_status.IsOk());
}

// An index built over ASCII texts first and others after them (order keys
// made without the collator, then turned into collation keys) is in the
// tree's order and answers as the scan and the sort do.
TEST_F(NdxQuery, BuildOverAsciiTextsThenOthers)
{
    MakeTable("t", 40);
    for (const char* k : {"\xc3\x84"
                          "b",
                          "\xc3\xa4", "Ab", "\xc3\xa9t\xc3\xa9", "ae", "Z"})
        Exec(std::string("INSERT INTO t (K, N, V) VALUES ('") + k + "', 1, 'x')");
    ASSERT_EQ(CreateIndex("t", "tk", "K"), "");
    EXPECT_EQ(Entries("tk.ndx").size(), 46u);
    CopyTable("t", "u");
    for (const char* where : {"K >= 'a' AND K < 'b'", "K = '\xc3\xa4'", "K > 'ad' AND K <= 'f'"}) {
        SCOPED_TRACE(where);
        EXPECT_EQ(Select("t", where), Select("u", where));
    }
    EXPECT_EQ(RunQuery(*m_c->Get(), "SELECT K, V FROM t ORDER BY K").rows,
              RunQuery(*m_c->Get(), "SELECT K, V FROM u ORDER BY K").rows);
}

// Inserts under a deferred-flush lock keep the index pages they change in
// memory; leaving the series (a lock without it) writes them, while the
// table stays open: the file on disk then holds every row.
TEST_F(NdxQuery, LeavingDeferredInsertsWritesTheIndexPages)
{
    MakeTable("t", 100);
    ASSERT_EQ(CreateIndex("t", "tk", "K"), "");
    auto t = Table("t");
    auto* dbf = static_cast<ZdbDBFTable*>(t.get());
    ASSERT_TRUE(dbf->Lock(ZDB_LOCK_DEFERFLUSH)) << dbf->Status().aMessage;
    ZdbRow row(dbf->DescribedColumns(), true);
    for (int r = 101; r <= 400; ++r) {
        row.Variable(1)->PutString(WORDS[r % std::size(WORDS)]);
        row.Variable(2)->PutDouble(r % 7);
        row.Variable(3)->PutString(Rec(r));
        ASSERT_TRUE(dbf->InsertRow(row)) << dbf->Status().aMessage;
    }
    ASSERT_TRUE(dbf->Lock(0)) << dbf->Status().aMessage;
    EXPECT_EQ(Entries("tk.ndx").size(), 400u);
    dbf->Release();
}

// Inserts, updates and deletes through SQL keep every index equal to the
// live rows, checked structurally after each statement; small keys per
// page are not needed: 500 rows make several levels of 25-entry pages.
TEST_F(NdxQuery, IndexesFollowEveryChange)
{
    MakeTable("t", 120);
    ASSERT_EQ(CreateIndex("t", "tk", "K"), "");
    ASSERT_EQ(CreateIndex("t", "tv", "V", true), "");
    const auto check = [&](const char* after) {
        SCOPED_TRACE(after);
        std::multiset<std::pair<std::string, uint32_t>> indexed;
        for (const ZdbNDXNode& e : Entries("tk.ndx")) {
            std::string key = e.key;
            while (!key.empty() && key.back() == ' ')
                key.pop_back();
            indexed.emplace(key.empty() ? "NULL" : key, e.record);
        }
        EXPECT_EQ(indexed, LiveKeys("t"));
        EXPECT_EQ(Entries("tv.ndx").size(), LiveKeys("t").size());
    };
    for (int r = 121; r <= 500; ++r)
        Exec("INSERT INTO t (K, N, V) VALUES ('" + std::string(WORDS[r % 24]) + "', 1, 'r" +
             std::to_string(r) + "')");
    check("inserts");
    Exec("UPDATE t SET K = 'upd' WHERE N = 1");
    Exec("UPDATE t SET N = 2 WHERE K = 'ab'");
    check("updates");
    Exec("DELETE FROM t WHERE K = 'upd'");
    Exec("DELETE FROM t WHERE K < 'b'");
    check("deletes");
    // A duplicate in the unique index is refused and changes nothing.
    const QueryResult dup = RunQuery(*m_c->Get(), "INSERT INTO t (K, V) VALUES ('x', 'r8')");
    EXPECT_EQ(dup.code, ZDB_ERROR);
    const QueryResult upd = RunQuery(*m_c->Get(), "UPDATE t SET V = 'r9' WHERE V = 'r8'");
    EXPECT_EQ(upd.code, ZDB_ERROR);
    check("refused changes");
    EXPECT_EQ(Select("t", "V = 'r8'"), std::vector<std::string>{"r8"});
}

// Compress renumbers the live records and alter rewrites the table: the
// indexes are rebuilt with them (an index on a removed column goes with
// it); a unique index over duplicates cannot be created and leaves nothing.
TEST_F(NdxQuery, AlterCompressAndUniqueCreate)
{
    MakeTable("t", 200);
    ASSERT_EQ(CreateIndex("t", "tk", "K"), "");
    ASSERT_EQ(CreateIndex("t", "tn", "N"), "");
    EXPECT_NE(CreateIndex("t", "tu", "K", true), "");
    EXPECT_FALSE(fs::exists(m_dir.File("tu.ndx")));
    EXPECT_NE(CreateIndex("t", "tk", "V"), ""); // the file exists
    Exec("DELETE FROM t WHERE N > 10");
    {
        auto t = Table("t");
        ASSERT_TRUE(static_cast<ZdbDBFTable*>(t.get())->Compress()) << t->Status().aMessage;
    }
    std::multiset<std::pair<std::string, uint32_t>> indexed;
    for (const ZdbNDXNode& e : Entries("tk.ndx")) {
        std::string key = e.key.substr(0, e.key.find_last_not_of(' ') + 1);
        indexed.emplace(key.empty() ? "NULL" : key, e.record);
    }
    // After compress the record numbers are the positions of the live rows.
    const QueryResult rows = RunQuery(*m_c->Get(), "SELECT K FROM t");
    std::multiset<std::pair<std::string, uint32_t>> live;
    for (size_t i = 0; i < rows.rows.size(); ++i)
        live.emplace(rows.rows[i][0], uint32_t(i + 1));
    EXPECT_EQ(indexed, live);
    EXPECT_EQ(Select("t", "K = 'ab'"), Sqlite("t", "K = 'ab' AND (N IS NULL OR N <= 10)"));

    // Alter: drop N (its index goes), keep K.
    {
        auto t = Table("t");
        while (t->Columns()->Count() > 1)
            t->Columns()->RemoveColumn(1);
        t->Columns()->Insert(std::make_unique<ZdbColumn>("K", ZDB_TYPE_CHAR, 6));
        t->Columns()->Insert(std::make_unique<ZdbColumn>("V", ZDB_TYPE_CHAR, 7));
        ASSERT_TRUE(t->Update()) << t->Status().aMessage;
    }
    EXPECT_FALSE(fs::exists(m_dir.File("tn.ndx")));
    EXPECT_EQ(Entries("tk.ndx").size(), rows.rows.size());
    EXPECT_EQ(Select("t", "K = 'ab'"), Sqlite("t", "K = 'ab' AND (N IS NULL OR N <= 10)"));
    std::string inf = ReadFile(m_dir.File("t.inf"));
    EXPECT_NE(inf.find("tk.ndx"), std::string::npos);
    EXPECT_EQ(inf.find("tn.ndx"), std::string::npos);
    for (const auto& e : fs::directory_iterator(m_dir.Path()))
        EXPECT_EQ(e.path().filename().string().find('~'), std::string::npos);
}

// Past the ORDER BY sort's 131,072 rows: COMPRESS renumbers 135,000 live
// records of 150,000 and every index (text, unique text, number) holds
// exactly the live rows at their new numbers, passes the structural check
// and answers Perl XBase::Index as our rows say; ALTER after it keeps them.
// The table is written directly (one deleted record in ten).
TEST_F(NdxQuery, CompressAndAlterPastTheSortLimitKeepEveryIndex)
{
    constexpr int RECORDS = 150000;
    const auto key = [](int r) {
        std::string k = "k";
        k += std::to_string((r * 7919) % 4000);
        return k;
    };
    const auto number = [](int r) { return (r * 13) % 1000; };
    {
        // dBase III: K C(8), V C(7), N N(6,0); record length 1 + 21.
        std::string file(32, '\0');
        file[0] = 3;
        file[1] = 126;
        file[2] = 12;
        file[3] = 15;
        Put32(file.data() + 4, RECORDS);
        Put16(file.data() + 8, 32 + 3 * 32 + 1); // header length
        file[10] = 22;
        for (const auto& [name, type, length] :
             {std::tuple{"K", 'C', 8}, std::tuple{"V", 'C', 7}, std::tuple{"N", 'N', 6}}) {
            std::string field(32, '\0');
            field.replace(0, 1, name);
            field[11] = type;
            field[16] = char(length);
            file += field;
        }
        file += '\r';
        file.reserve(file.size() + size_t(RECORDS) * 22 + 1);
        char buffer[32];
        for (int r = 1; r <= RECORDS; ++r) {
            std::snprintf(buffer, sizeof buffer, "%c%-8s%-7s%6d", r % 10 == 0 ? '*' : ' ',
                          key(r).c_str(), Rec(r).c_str(), number(r));
            file.append(buffer, 22);
        }
        file += '\x1A';
        WriteFile(m_dir.File("t.dbf"), file);
    }
    ASSERT_EQ(CreateIndex("t", "tk", "K"), "");
    ASSERT_EQ(CreateIndex("t", "tv", "V", true), "");
    ASSERT_EQ(CreateIndex("t", "tn", "N"), "");
    // The live records in order: record i after compress is live[i - 1].
    std::vector<int> live;
    for (int r = 1; r <= RECORDS; ++r)
        if (r % 10 != 0)
            live.push_back(r);
    ASSERT_GT(live.size(), 131072u);
    const auto padded = [](std::string s, size_t n) {
        s.resize(n, ' ');
        return s;
    };
    const auto checkIndexes = [&](const char* after) {
        SCOPED_TRACE(after);
        // Entries as (key, record), sorted, against the live rows'.
        using Entry = std::pair<std::string, uint32_t>;
        std::vector<Entry> wantK, wantV;
        std::vector<std::pair<double, uint32_t>> wantN, gotN;
        for (size_t i = 0; i < live.size(); ++i) {
            const auto record = uint32_t(i + 1);
            wantK.emplace_back(padded(key(live[i]), 8), record);
            wantV.emplace_back(padded(Rec(live[i]), 7), record);
            wantN.emplace_back(number(live[i]), record);
        }
        const auto sorted = [](auto v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        const auto entries = [&](const char* file) {
            std::vector<Entry> out;
            for (ZdbNDXNode& e : Entries(file))
                out.emplace_back(std::move(e.key), e.record);
            return sorted(std::move(out));
        };
        for (const ZdbNDXNode& e : Entries("tn.ndx"))
            gotN.emplace_back(ZdbNDXKey::Number(e.key), e.record);
        EXPECT_TRUE(entries("tk.ndx") == sorted(std::move(wantK)));
        EXPECT_TRUE(entries("tv.ndx") == sorted(std::move(wantV)));
        EXPECT_TRUE(sorted(std::move(gotN)) == sorted(std::move(wantN)));
        // The peer finds the same records for a few keys of each index.
        std::string want;
        std::vector<std::string> keys;
        for (const int r : {1, 11, 77777, 149999}) {
            keys.push_back(key(r));
            std::vector<uint32_t> records;
            for (size_t i = 0; i < live.size(); ++i)
                if (key(live[i]) == key(r))
                    records.push_back(uint32_t(i + 1));
            for (size_t i = 0; i < records.size(); ++i) {
                if (i)
                    want += ',';
                want += std::to_string(records[i]);
            }
            want += '\n';
        }
        EXPECT_EQ(PerlFindEq("tk.ndx", keys), want);
        EXPECT_EQ(PerlFindEq("tv.ndx", {Rec(live.back()), Rec(live[70000])}),
                  std::to_string(live.size()) + "\n70001\n");
        EXPECT_EQ(Select("t", "V = '" + Rec(live[131500]) + "'"),
                  std::vector<std::string>{Rec(live[131500])});
    };
    {
        auto t = Table("t");
        ASSERT_TRUE(static_cast<ZdbDBFTable*>(t.get())->Compress()) << t->Status().aMessage;
    }
    checkIndexes("compress");
    {
        auto t = Table("t");
        t->Columns()->Insert(std::make_unique<ZdbColumn>("W", ZDB_TYPE_CHAR, 3));
        ASSERT_TRUE(t->Update()) << t->Status().aMessage;
    }
    checkIndexes("alter");
}

TEST_F(NdxQuery, IndexListNumbersAndDrop)
{
    MakeTable("t", 10);
    WriteFile(m_dir.File("t.inf"), "[dBase III]\nNDX1=tk.ndx\nndx3=gone.ndx\n");
    ASSERT_EQ(CreateIndex("t", "tv", "V"), "");
    ASSERT_EQ(CreateIndex("t", "tn", "N"), "");
    std::string inf = ReadFile(m_dir.File("t.inf"));
    EXPECT_NE(inf.find("NDX4=tv.ndx"), std::string::npos) << inf;
    EXPECT_NE(inf.find("NDX5=tn.ndx"), std::string::npos) << inf;
    {
        auto t = Table("t");
        ZdbIndex* ix = t->CreateIndex();
        EXPECT_TRUE(ix->Drop("tv")) << ix->Status().aMessage;
        ix->Delete();
    }
    inf = ReadFile(m_dir.File("t.inf"));
    EXPECT_EQ(inf.find("tv.ndx"), std::string::npos) << inf;
    EXPECT_NE(inf.find("ndx3=gone.ndx"), std::string::npos) << inf;
    EXPECT_FALSE(fs::exists(m_dir.File("tv.ndx")));
    EXPECT_EQ(Select("t", "N = 3"), Sqlite("t", "N = 3"));
}

// Perl XBase::Index (libdbd-xbase-perl) finds in our text index the same
// records as our search, for every key, over a tree of several levels.
TEST_F(NdxQuery, PerlXBaseReadsOurIndex)
{
    MakeTable("t", 600);
    ASSERT_EQ(CreateIndex("t", "tv", "V", true), "");
    ASSERT_EQ(CreateIndex("t", "tk", "K"), "");
    std::string want;
    std::vector<std::string> keys;
    for (int r = 1; r <= 600; r += 37) {
        keys.push_back(Rec(r));
        want += std::to_string(r) + "\n";
    }
    EXPECT_EQ(PerlFindEq("tv.ndx", keys), want);
    // Equal keys across leaves (each word repeats 25 times): the same
    // records. The peer descends by byte order, ours is the collation's, so
    // only keys both orders place alike are asked (the last one here).
    keys = {"zz"};
    want.clear();
    for (const std::string& k : keys) {
        const QueryResult r = RunQuery(*m_c->Get(), "SELECT V FROM t WHERE K = '" + k + "'");
        std::vector<int> recs;
        for (const auto& row : r.rows) {
            // K compares without case; the index peer compares bytes.
            recs.push_back(std::stoi(row[0].substr(1)));
        }
        std::vector<int> exact;
        for (int rec : recs)
            if (WORDS[(rec * 7) % std::size(WORDS)] == k)
                exact.push_back(rec);
        std::sort(exact.begin(), exact.end());
        for (size_t i = 0; i < exact.size(); ++i) {
            if (i)
                want += ",";
            want += std::to_string(exact[i]);
        }
        want += "\n";
    }
    EXPECT_EQ(PerlFindEq("tk.ndx", keys), want);
}

} // namespace
} // namespace qk::test
