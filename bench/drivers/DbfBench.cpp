// The dBase driver beside SQLite on 1,000,000 package-like rows (texts,
// numbers, a date, a memo on one row in ten), both in the same run: inserts
// per second (ours with deferred flush through the table's insert hook,
// SQLite in one transaction), then a filtered full scan, COUNT(*) with a
// condition and a filtered scan with ORDER BY, in table rows per second
// (best of three runs each). An argument runs only the queries whose name
// contains it, twenty times (for profiling).
#include "dbengine/core/ZdbColumn.h"
#include "dbengine/core/ZdbCursor.h"
#include "dbengine/core/ZdbEnvironmentRef.h"
#include "dbengine/drivers/dbf/ZdbDBFTable.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

using namespace qk;

namespace {

// Row count of the table and the divisor of every rows-per-second figure, queries included, which
// scan all rows whatever they return.
constexpr int ROWS = 1000000;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Returns the number of result rows, or, when the SQL text contains COUNT, the value of the first
// column, so it can be compared with RunSqlite's result.
long RunOurs(ZdbConnection& c, const std::string& sql)
{
    ZdbCursor* cur = c.CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    long n = 0;
    if (cur->Open(sql)) {
        for (bool on = cur->CurrentRow() != nullptr; on; on = cur->Move(ZDB_POS_NEXT, 1)) {
            // The test is on the SQL text and is repeated for every row; for COUNT the last row's
            // value is the one kept.
            if (sql.find("COUNT") != std::string::npos)
                n = long(cur->Variable(1)->GetDouble());
            else
                ++n;
        }
    } else {
        // A failed query returns 0 after printing the status, which the caller then reports as a
        // mismatch against SQLite.
        std::fprintf(stderr, "query failed: %s\n", cur->Status().aMessage.c_str());
    }
    cur->Delete();
    return n;
}

long RunSqlite(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    // -1 marks a statement SQLite could not prepare; it differs from any count RunOurs returns.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return -1;
    long n = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        n = sql.find("COUNT") != std::string::npos ? long(sqlite3_column_int64(st, 0)) : n + 1;
    sqlite3_finalize(st);
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    // With no argument, only is empty and find("") matches every query name; a filter raises the
    // runs to 20 for profiling.
    const std::string only = argc > 1 ? argv[1] : "";
    const int runs = only.empty() ? 3 : 20;
    namespace fs = std::filesystem;
    // The process id in the name keeps runs that happen at the same time apart.
    const fs::path dir = fs::temp_directory_path() / ("zdb-dbf-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    static const char* const SECTIONS[] = {"devel", "libs", "utils", "net", "admin", "python"};

    ZdbEnvironmentRef env;
    ZdbConnection* c = env->CreateConnection("TYP=DBF;DSN=" + dir.string());
    if (!c || !c->Open()) {
        std::fprintf(stderr, "cannot open the dBase connection\n");
        return 1;
    }
    auto* t = static_cast<ZdbDBFTable*>(c->CreateTable());
    t->Create("pkg");
    t->Columns()->Insert(std::make_unique<ZdbColumn>("NAME", ZDB_TYPE_CHAR, 30));
    t->Columns()->Insert(std::make_unique<ZdbColumn>("SECTION", ZDB_TYPE_CHAR, 10));
    // ISIZE has 10 digits and no decimals, SCORE 8 digits with 2 decimals: the largest values
    // generated, 999999 and 999.99, fit both.
    t->Columns()->Insert(std::make_unique<ZdbColumn>("ISIZE", ZDB_TYPE_DECIMAL, 10, 0));
    t->Columns()->Insert(std::make_unique<ZdbColumn>("SCORE", ZDB_TYPE_DECIMAL, 8, 2));
    t->Columns()->Insert(std::make_unique<ZdbColumn>("D", ZDB_TYPE_DATE));
    t->Columns()->Insert(std::make_unique<ZdbColumn>("DESCR", ZDB_TYPE_LONGVARCHAR));
    // The table is only written if Update succeeds; otherwise its status message is printed and
    // the run stops.
    if (!t->Update()) {
        std::fprintf(stderr, "create failed: %s\n", t->Status().aMessage.c_str());
        return 1;
    }
    t->Delete();

    sqlite3* db = nullptr;
    sqlite3_open((dir / "pkg.db").string().c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE pkg(NAME TEXT, SECTION TEXT, ISIZE INTEGER, SCORE REAL, D TEXT, "
                 "DESCR TEXT)",
                 nullptr, nullptr, nullptr);

    // The same rows for both, made once.
    struct Row {
        std::string name, section, descr;
        long size;
        double score;
        int day;
    };
    std::vector<Row> rows(ROWS);
    // Fixed seed, so every run and both engines get the same rows and the same query results.
    std::mt19937 rng(42);
    for (int i = 0; i < ROWS; ++i) {
        Row& r = rows[size_t(i)];
        r.name = "package-" + std::to_string(rng() % 500000);
        r.section = SECTIONS[rng() % 6];
        r.size = long(rng() % 1000000);
        r.score = double(rng() % 100000) / 100.0;
        r.day = 40000 + int(rng() % 8000);
        // Only rows 0, 10, 20, ... get a description: the name plus 0 to 299 dots. The others stay
        // empty and are stored as NULL.
        if (i % 10 == 0)
            r.descr = "A description of " + r.name + std::string(rng() % 300, '.');
    }

    auto t0 = std::chrono::steady_clock::now();
    t = static_cast<ZdbDBFTable*>(c->CreateTable());
    t->Open("pkg");
    // The clock runs until after Release and Delete, so any work the deferred-flush lock postpones
    // until then is counted in oursInsert.
    t->Lock(ZDB_LOCK_DEFERFLUSH);
    {
        // One row buffer is reused for every insert; its variables are numbered from 1 in column
        // order.
        ZdbRow row(t->DescribedColumns(), true);
        for (const Row& r : rows) {
            row.Variable(1)->PutString(r.name);
            row.Variable(2)->PutString(r.section);
            row.Variable(3)->PutDouble(double(r.size));
            row.Variable(4)->PutDouble(r.score);
            row.Variable(5)->PutDate(r.day);
            if (r.descr.empty())
                row.Variable(6)->PutNull();
            else
                row.Variable(6)->PutString(r.descr);
            if (!t->InsertRow(row)) {
                std::fprintf(stderr, "insert failed: %s\n", t->Status().aMessage.c_str());
                return 1;
            }
        }
    }
    t->Release();
    t->Delete();
    const double oursInsert = Seconds(t0);

    t0 = std::chrono::steady_clock::now();
    // A single transaction wraps all the inserts; SQLITE_STATIC is possible because the strings in
    // rows outlive each step.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO pkg VALUES (?,?,?,?,?,?)", -1, &ins, nullptr);
    for (const Row& r : rows) {
        sqlite3_bind_text(ins, 1, r.name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, r.section.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(ins, 3, r.size);
        sqlite3_bind_double(ins, 4, r.score);
        sqlite3_bind_int(ins, 5, r.day);
        if (r.descr.empty())
            sqlite3_bind_null(ins, 6);
        else
            sqlite3_bind_text(ins, 6, r.descr.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(ins);
        // Reset lets the prepared statement take the next row's bindings without being prepared
        // again.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double theirInsert = Seconds(t0);
    std::printf("%-28s %-7s %8.3f s  %12.0f rows/s\n", "inserts", "dbf", oursInsert,
                ROWS / oursInsert);
    // The ratio is SQLite's time over ours, so a value above 1 means the dBase driver was faster.
    std::printf("%-28s %-7s %8.3f s  %12.0f rows/s   ratio %.2f\n", "inserts", "sqlite",
                theirInsert, ROWS / theirInsert, theirInsert / oursInsert);

    const struct {
        const char* what;
        const char* sql;
    } queries[] = {
        {"filtered full scan",
         "SELECT NAME, ISIZE FROM pkg WHERE ISIZE > 900000 AND SECTION = 'devel'"},
        {"COUNT(*) WHERE", "SELECT COUNT(*) FROM pkg WHERE SCORE < 250"},
        {"filtered scan + ORDER BY",
         "SELECT NAME, SCORE FROM pkg WHERE ISIZE > 950000 ORDER BY SCORE DESC, NAME"},
    };
    for (const auto& q : queries) {
        // Queries whose name does not contain the argument are skipped.
        if (std::string(q.what).find(only) == std::string::npos)
            continue;
        long ours = 0, theirs = 0;
        // Start high, so the first run's time becomes the minimum.
        double a = 1e9, b = 1e9;
        for (int run = 0; run < runs; ++run) {
            t0 = std::chrono::steady_clock::now();
            // The engines alternate within each run so both see similar system state, and each
            // keeps its fastest time.
            ours = RunOurs(*c, q.sql);
            a = std::min(a, Seconds(t0));
            t0 = std::chrono::steady_clock::now();
            theirs = RunSqlite(db, q.sql);
            b = std::min(b, Seconds(t0));
        }
        // Rates divide ROWS, not the result count, so they measure table rows scanned per second.
        std::printf("%-28s %-7s %8.3f s  %12.0f rows/s  (%ld)\n", q.what, "dbf", a, ROWS / a, ours);
        std::printf("%-28s %-7s %8.3f s  %12.0f rows/s  (%ld)  ratio %.2f\n", q.what, "sqlite", b,
                    ROWS / b, theirs, b / a);
        // A mismatch is printed but leaves the exit status at 0.
        if (ours != theirs)
            std::printf("  results differ: %ld vs %ld\n", ours, theirs);
    }
    c->Close();
    c->Delete();
    sqlite3_close(db);
    fs::remove_all(dir);
    return 0;
}
