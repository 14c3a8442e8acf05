// NDX indexes of the dBase driver beside SQLite with an index on the same
// rows, in the same run: building an index over 65,536 and 1,000,000 rows
// (number keys and text keys), prepared point lookups "WHERE K = ?" run
// again and again, point lookups each a statement of its own (the table
// opened afresh, as most callers do) beside the same statement on a copy of
// the table without indexes, the time to open a table with a text index
// (the first time after the file changed, when its order is checked, and
// again), a range scan, and inserts per second with one and with two
// indexes kept in step. An argument "quick" runs the small table only.
#include "dbengine/core/ZdbColumn.h"
#include "dbengine/core/ZdbCursor.h"
#include "dbengine/core/ZdbEnvironmentRef.h"
#include "dbengine/core/ZdbIndex.h"
#include "dbengine/drivers/dbf/ZdbDBFTable.h"

#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

using namespace qk;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void Line(const char* what, const char* who, double seconds, double per, const char* unit,
          double ratio = 0)
{
    std::printf("%-34s %-7s %8.3f s  %12.0f %s", what, who, seconds, per, unit);
    if (ratio > 0)
        std::printf("   ratio %.2f", ratio);
    std::printf("\n");
}

bool CreateIndex(ZdbConnection& c, const char* table, const char* name, const char* column)
{
    ZdbTable* t = c.CreateTable();
    bool ok = t->Open(table);
    ZdbIndex* ix = ok ? t->CreateIndex() : nullptr;
    if (ix) {
        const ZdbColumns& cols = *t->StoredColumns();
        ok = ix->Create(name);
        ix->Columns()->Insert(
            std::make_unique<ZdbColumn>(*cols.GetObject(cols.ColumnNumber(column))));
        ok = ok && ix->Update();
        if (!ok)
            std::fprintf(stderr, "index failed: %s\n", ix->Status().aMessage.c_str());
        ix->Delete();
    }
    t->Delete();
    return ok;
}

struct Rows {
    std::vector<long> key;
    std::vector<std::string> name;
};

// Appends rows [from, to) of `r` to our table and to SQLite's (untimed
// unless the caller times it).
bool InsertOurs(ZdbConnection& c, const Rows& r, size_t from, size_t to)
{
    auto* t = static_cast<ZdbDBFTable*>(c.CreateTable());
    bool ok = t->Open("k") && t->Lock(ZDB_LOCK_DEFERFLUSH);
    ZdbRow row(t->DescribedColumns(), true);
    for (size_t i = from; ok && i < to; ++i) {
        row.Variable(1)->PutDouble(double(r.key[i]));
        row.Variable(2)->PutString(r.name[i]);
        row.Variable(3)->PutDouble(double(i));
        ok = t->InsertRow(row);
    }
    if (!ok)
        std::fprintf(stderr, "insert failed: %s\n", t->Status().aMessage.c_str());
    t->Release();
    t->Delete();
    return ok;
}

void InsertSqlite(sqlite3* db, const Rows& r, size_t from, size_t to)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO k VALUES (?,?,?)", -1, &ins, nullptr);
    for (size_t i = from; i < to; ++i) {
        sqlite3_bind_int64(ins, 1, r.key[i]);
        sqlite3_bind_text(ins, 2, r.name[i].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(ins, 3, long(i));
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Inserts into an index whose every key is one of two values, so the
// entries of one key span thousands of leaves.
void RepeatedKeyInserts(ZdbConnection& c, sqlite3* db, size_t n)
{
    ZdbTable* t = c.CreateTable();
    t->Create("d");
    t->Columns()->Insert(std::make_unique<ZdbColumn>("K", ZDB_TYPE_DECIMAL, 10, 0));
    t->Update();
    t->Delete();
    sqlite3_exec(db, "CREATE TABLE d(K INTEGER)", nullptr, nullptr, nullptr);
    const auto insertOurs = [&](size_t from, size_t to) {
        auto* d = static_cast<ZdbDBFTable*>(c.CreateTable());
        bool ok = d->Open("d") && d->Lock(ZDB_LOCK_DEFERFLUSH);
        ZdbRow row(d->DescribedColumns(), true);
        for (size_t i = from; ok && i < to; ++i) {
            row.Variable(1)->PutDouble(double(i % 2));
            ok = d->InsertRow(row);
        }
        if (!ok)
            std::fprintf(stderr, "insert failed: %s\n", d->Status().aMessage.c_str());
        d->Release();
        d->Delete();
    };
    const auto insertSqlite = [&](size_t from, size_t to) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO d VALUES (?)", -1, &ins, nullptr);
        for (size_t i = from; i < to; ++i) {
            sqlite3_bind_int64(ins, 1, long(i % 2));
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    };
    insertOurs(0, n);
    insertSqlite(0, n);
    CreateIndex(c, "d", "dk", "K");
    sqlite3_exec(db, "CREATE INDEX dk ON d(K)", nullptr, nullptr, nullptr);
    const size_t extra = 20000;
    auto t0 = Clock::now();
    insertOurs(n, n + extra);
    const double ours = Seconds(t0);
    t0 = Clock::now();
    insertSqlite(n, n + extra);
    const double theirs = Seconds(t0);
    Line("inserts, index of two keys", "dbf", ours, extra / ours, "rows/s");
    Line("inserts, index of two keys", "sqlite", theirs, extra / theirs, "rows/s", theirs / ours);
}

// Point lookups "SELECT V FROM <table> WHERE <column> = <key>", each a new
// statement that opens the table; the seconds one takes. `keys` are SQL
// literals; rows found are added to `found`.
double FreshLookups(ZdbConnection& c, const char* table, const char* column,
                    const std::vector<std::string>& keys, size_t count, long& found)
{
    const auto t0 = Clock::now();
    for (size_t i = 0; i < count; ++i) {
        const std::string sql = std::string("SELECT V FROM ") + table + " WHERE " + column + " = " +
                                keys[i % keys.size()];
        ZdbCursor* cur = c.CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
        if (cur->Open(sql))
            for (bool on = cur->CurrentRow() != nullptr; on; on = cur->Move(ZDB_POS_NEXT, 1))
                ++found;
        else
            std::fprintf(stderr, "lookup failed: %s\n", cur->Status().aMessage.c_str());
        cur->Delete();
    }
    return Seconds(t0) / double(count);
}

double FreshLookupsSqlite(sqlite3* db, const char* column, const std::vector<std::string>& keys,
                          size_t count, long& found)
{
    const auto t0 = Clock::now();
    for (size_t i = 0; i < count; ++i) {
        const std::string sql =
            std::string("SELECT V FROM k WHERE ") + column + " = " + keys[i % keys.size()];
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            ++found;
        sqlite3_finalize(st);
    }
    return Seconds(t0) / double(count);
}

// Fresh point lookups on `column` through its index, by a scan of the
// unindexed copy "s", and in SQLite through its index.
void FreshLookupRows(ZdbConnection& c, sqlite3* db, const char* what, const char* column,
                     const std::vector<std::string>& keys, size_t n)
{
    const size_t lookups = 400;
    const size_t scans = n > 200000 ? 4 : 20;
    long ours = 0;
    long scanned = 0;
    long theirs = 0;
    const double indexed = FreshLookups(c, "k", column, keys, lookups, ours);
    const double scan = FreshLookups(c, "s", column, keys, scans, scanned);
    const double sqlite = FreshLookupsSqlite(db, column, keys, lookups, theirs);
    const std::string label = std::string("fresh lookup, ") + what;
    Line(label.c_str(), "dbf", indexed, 1 / indexed, "lookups/s");
    Line(label.c_str(), "scan", scan, 1 / scan, "lookups/s", scan / indexed);
    Line(label.c_str(), "sqlite", sqlite, 1 / sqlite, "lookups/s", sqlite / indexed);
    long expected = 0;
    FreshLookupsSqlite(db, column, keys, scans, expected);
    if (ours != theirs || scanned != expected)
        std::printf("  results differ: %ld vs %ld, scan %ld vs %ld\n", ours, theirs, scanned,
                    expected);
}

// Opening the table with its text index: the first time after the index
// file changed (its order is checked by reading it) and again; SQLite beside
// it opens its database and prepares a lookup.
void TableOpenRows(ZdbConnection& c, const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    const auto openOnce = [&c] {
        const auto t0 = Clock::now();
        ZdbTable* t = c.CreateTable();
        if (!t->Open("k"))
            std::fprintf(stderr, "open failed: %s\n", t->Status().aMessage.c_str());
        t->Delete();
        return Seconds(t0);
    };
    // As another program would leave it: same bytes, a new modification time.
    const fs::path index = dir / "kn.ndx";
    fs::last_write_time(index, fs::last_write_time(index) + std::chrono::seconds(1));
    const double first = openOnce();
    double again = 0;
    const int opens = 200;
    for (int i = 0; i < opens; ++i)
        again += openOnce();
    again /= opens;
    const auto t0 = Clock::now();
    for (int i = 0; i < opens; ++i) {
        sqlite3* db = nullptr;
        sqlite3_open((dir / "k.db").string().c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT V FROM k WHERE NAME = ?", -1, &st, nullptr);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    const double theirs = Seconds(t0) / opens;
    Line("table open, text index changed", "dbf", first, 1 / first, "opens/s");
    Line("table open, text index known", "dbf", again, 1 / again, "opens/s");
    Line("table open, text index known", "sqlite", theirs, 1 / theirs, "opens/s", theirs / again);
}

void Run(size_t n, bool full)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         ("zdb-ndx-bench-" + std::to_string(getpid()) + "-" + std::to_string(n));
    fs::create_directories(dir);
    std::printf("-- %zu rows\n", n);
    ZdbEnvironmentRef env;
    ZdbConnection* c = env->CreateConnection("TYP=DBF;DSN=" + dir.string());
    if (!c || !c->Open()) {
        std::fprintf(stderr, "cannot open the dBase connection\n");
        return;
    }
    ZdbTable* t = c->CreateTable();
    t->Create("k");
    t->Columns()->Insert(std::make_unique<ZdbColumn>("K", ZDB_TYPE_DECIMAL, 10, 0));
    t->Columns()->Insert(std::make_unique<ZdbColumn>("NAME", ZDB_TYPE_CHAR, 16));
    t->Columns()->Insert(std::make_unique<ZdbColumn>("V", ZDB_TYPE_DECIMAL, 10, 0));
    t->Update();
    t->Delete();
    sqlite3* db = nullptr;
    sqlite3_open((dir / "k.db").string().c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE k(K INTEGER, NAME TEXT, V INTEGER)", nullptr, nullptr, nullptr);

    const size_t extra = 50000; // rows inserted with indexes kept in step
    Rows r;
    std::mt19937 rng(7);
    for (size_t i = 0; i < n + 2 * extra; ++i) {
        r.key.push_back(long(rng() % (4 * n)));
        r.name.push_back("name-" + std::to_string(rng() % (4 * n)));
    }
    InsertOurs(*c, r, 0, n);
    InsertSqlite(db, r, 0, n);

    // Index builds.
    auto t0 = Clock::now();
    CreateIndex(*c, "k", "kk", "K");
    const double oursBuild = Seconds(t0);
    t0 = Clock::now();
    sqlite3_exec(db, "CREATE INDEX kk ON k(K)", nullptr, nullptr, nullptr);
    const double theirBuild = Seconds(t0);
    Line("index build, number keys", "dbf", oursBuild, double(n) / oursBuild, "rows/s");
    Line("index build, number keys", "sqlite", theirBuild, double(n) / theirBuild, "rows/s",
         theirBuild / oursBuild);
    t0 = Clock::now();
    CreateIndex(*c, "k", "kn", "NAME");
    const double oursText = Seconds(t0);
    t0 = Clock::now();
    sqlite3_exec(db, "CREATE INDEX kn ON k(NAME)", nullptr, nullptr, nullptr);
    const double theirText = Seconds(t0);
    Line("index build, text keys", "dbf", oursText, double(n) / oursText, "rows/s");
    Line("index build, text keys", "sqlite", theirText, double(n) / theirText, "rows/s",
         theirText / oursText);

    // Prepared point lookups, executed again for each key.
    const int lookups = 20000;
    ZdbCursor* cur = c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    if (!cur->Prepare("SELECT V FROM k WHERE K = ?")) {
        std::fprintf(stderr, "prepare failed: %s\n", cur->Status().aMessage.c_str());
        return;
    }
    long oursFound = 0;
    t0 = Clock::now();
    for (int i = 0; i < lookups; ++i) {
        cur->ParameterRow()->Variable(1)->PutDouble(double(r.key[size_t(i * 7919) % n]));
        if (!cur->Open())
            break;
        for (bool on = cur->CurrentRow() != nullptr; on; on = cur->Move(ZDB_POS_NEXT, 1))
            ++oursFound;
    }
    const double oursLookup = Seconds(t0);
    cur->Delete();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT V FROM k WHERE K = ?", -1, &st, nullptr);
    long theirFound = 0;
    t0 = Clock::now();
    for (int i = 0; i < lookups; ++i) {
        sqlite3_bind_int64(st, 1, r.key[size_t(i * 7919) % n]);
        while (sqlite3_step(st) == SQLITE_ROW)
            ++theirFound;
        sqlite3_reset(st);
    }
    const double theirLookup = Seconds(t0);
    sqlite3_finalize(st);
    Line("prepared point lookups", "dbf", oursLookup, lookups / oursLookup, "lookups/s");
    Line("prepared point lookups", "sqlite", theirLookup, lookups / theirLookup, "lookups/s",
         theirLookup / oursLookup);
    if (oursFound != theirFound)
        std::printf("  results differ: %ld vs %ld\n", oursFound, theirFound);

    // Point lookups, each a statement of its own, through both indexes and
    // by a scan of an unindexed copy of the table.
    fs::copy_file(dir / "k.dbf", dir / "s.dbf");
    std::vector<std::string> numberKeys;
    std::vector<std::string> textKeys;
    for (size_t i = 0; i < 64; ++i) {
        numberKeys.push_back(std::to_string(r.key[i * 7919 % n]));
        textKeys.push_back("'" + r.name[i * 7919 % n] + "'");
    }
    FreshLookupRows(*c, db, "number key", "K", numberKeys, n);
    FreshLookupRows(*c, db, "text key", "NAME", textKeys, n);
    TableOpenRows(*c, dir);

    // A range of about 2% of the keys.
    const std::string range = "SELECT V FROM k WHERE K >= " + std::to_string(n) + " AND K < " +
                              std::to_string(n + n / 12);
    long ours = 0;
    t0 = Clock::now();
    cur = c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    if (cur->Open(range))
        for (bool on = cur->CurrentRow() != nullptr; on; on = cur->Move(ZDB_POS_NEXT, 1))
            ++ours;
    cur->Delete();
    const double oursRange = Seconds(t0);
    long theirs = 0;
    t0 = Clock::now();
    sqlite3_prepare_v2(db, range.c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        ++theirs;
    sqlite3_finalize(st);
    const double theirRange = Seconds(t0);
    Line("range scan (rows found)", "dbf", oursRange, double(ours) / oursRange, "rows/s");
    Line("range scan (rows found)", "sqlite", theirRange, double(theirs) / theirRange, "rows/s",
         theirRange / oursRange);
    if (ours != theirs)
        std::printf("  results differ: %ld vs %ld\n", ours, theirs);

    // The whole table in key order: ours from the index (no sort), SQLite
    // through its index.
    const char* ordered = "SELECT V FROM k ORDER BY K";
    ours = 0;
    t0 = Clock::now();
    cur = c->CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    if (cur->Open(ordered))
        for (bool on = cur->CurrentRow() != nullptr; on; on = cur->Move(ZDB_POS_NEXT, 1))
            ++ours;
    else
        std::fprintf(stderr, "ORDER BY failed: %s\n", cur->Status().aMessage.c_str());
    cur->Delete();
    const double oursOrdered = Seconds(t0);
    theirs = 0;
    t0 = Clock::now();
    sqlite3_prepare_v2(db, ordered, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        ++theirs;
    sqlite3_finalize(st);
    const double theirOrdered = Seconds(t0);
    Line("ORDER BY an indexed column", "dbf", oursOrdered, double(ours) / oursOrdered, "rows/s");
    Line("ORDER BY an indexed column", "sqlite", theirOrdered, double(theirs) / theirOrdered,
         "rows/s", theirOrdered / oursOrdered);
    if (ours != theirs)
        std::printf("  results differ: %ld vs %ld\n", ours, theirs);

    if (full) {
        // Inserts with two indexes (K and NAME), then with one (K).
        t0 = Clock::now();
        InsertOurs(*c, r, n, n + extra);
        const double ours2 = Seconds(t0);
        t0 = Clock::now();
        InsertSqlite(db, r, n, n + extra);
        const double their2 = Seconds(t0);
        Line("inserts, two indexes", "dbf", ours2, extra / ours2, "rows/s");
        Line("inserts, two indexes", "sqlite", their2, extra / their2, "rows/s", their2 / ours2);
        ZdbTable* tt = c->CreateTable();
        tt->Open("k");
        ZdbIndex* ix = tt->CreateIndex();
        ix->Drop("kn");
        ix->Delete();
        tt->Delete();
        sqlite3_exec(db, "DROP INDEX kn", nullptr, nullptr, nullptr);
        t0 = Clock::now();
        InsertOurs(*c, r, n + extra, n + 2 * extra);
        const double ours1 = Seconds(t0);
        t0 = Clock::now();
        InsertSqlite(db, r, n + extra, n + 2 * extra);
        const double their1 = Seconds(t0);
        Line("inserts, one index", "dbf", ours1, extra / ours1, "rows/s");
        Line("inserts, one index", "sqlite", their1, extra / their1, "rows/s", their1 / ours1);
    }
    if (full)
        RepeatedKeyInserts(*c, db, n);
    c->Close();
    c->Delete();
    sqlite3_close(db);
    fs::remove_all(dir);
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "quick") == 0;
    Run(65536, true);
    if (!quick)
        Run(1000000, false);
    return 0;
}
