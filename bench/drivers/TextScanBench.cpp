// Filtered scan and filtered scan + ORDER BY over a 1,000,000-row text table,
// in rows per second, beside SQLite running the same query on the same rows
// (its own database file) in the same run.
#include "dbengine/core/ZdbCursor.h"
#include "dbengine/core/ZdbEnvironmentRef.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using namespace qk;

namespace {

constexpr int ROWS = 1000000;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Rows read per second of table rows (the whole table is scanned).
void Report(const char* what, const char* engine, double seconds, long matched)
{
    std::printf("%-28s %-8s %8.3f s  %12.0f rows/s  (%ld matched)\n", what, engine, seconds,
                ROWS / seconds, matched);
}

long RunOurs(ZdbConnection& c, const std::string& sql)
{
    ZdbCursor* cur = c.CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    long n = 0;
    double sum = 0;
    if (cur->Open(sql)) {
        for (bool on = cur->CurrentRow() != nullptr; on; on = cur->Move(ZDB_POS_NEXT, 1)) {
            sum += cur->Variable(2)->GetDouble();
            ++n;
        }
    } else {
        std::fprintf(stderr, "query failed: %s\n", cur->Status().aMessage.c_str());
    }
    cur->Delete();
    return sum >= 0 ? n : -n;
}

long RunSqlite(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return -1;
    long n = 0;
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += sqlite3_column_double(st, 1);
        ++n;
    }
    sqlite3_finalize(st);
    return sum >= 0 ? n : -n;
}

} // namespace

int main()
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zdb-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string textFile = (dir / "big.txt").string();
    const std::string dbFile = (dir / "big.db").string();

    std::mt19937 rng(42);
    static const char* const CITIES[] = {"Berlin", "Paris",  "Rome",   "Oslo",
                                         "Madrid", "Vienna", "Prague", "Lisbon"};
    sqlite3* db = nullptr;
    sqlite3_open(dbFile.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE big(id INTEGER, name TEXT, city TEXT, score REAL, age INTEGER);"
                 "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO big VALUES (?,?,?,?,?)", -1, &ins, nullptr);
    {
        std::ofstream out(textFile);
        out << "id;name;city;score;age\n";
        char line[128];
        for (int i = 1; i <= ROWS; ++i) {
            const std::string name = "name" + std::to_string(rng() % 100000);
            const char* city = CITIES[rng() % 8];
            const double score = double(rng() % 100000) / 100.0;
            const int age = int(rng() % 90);
            std::snprintf(line, sizeof line, "%d;%s;%s;%.2f;%d\n", i, name.c_str(), city, score,
                          age);
            out << line;
            sqlite3_bind_int(ins, 1, i);
            sqlite3_bind_text(ins, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 3, city, -1, SQLITE_STATIC);
            sqlite3_bind_double(ins, 4, score);
            sqlite3_bind_int(ins, 5, age);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    ZdbEnvironmentRef env;
    ZdbConnection* c = env->CreateConnection("TYP=TXT;HDR=1;DECDEL=.;DSN=" + dir.string());
    if (!c || !c->Open()) {
        std::fprintf(stderr, "cannot open the text connection\n");
        return 1;
    }
    const struct {
        const char* what;
        const char* sql;
    } queries[] = {
        {"filtered scan", "SELECT id, score FROM big WHERE score > 900 AND city = 'Berlin'"},
        {"filtered scan + ORDER BY",
         "SELECT id, score FROM big WHERE score > 900 ORDER BY score DESC, id"},
    };
    for (const auto& q : queries) {
        auto t0 = std::chrono::steady_clock::now();
        const long ours = RunOurs(*c, q.sql);
        Report(q.what, "text", Seconds(t0), ours);
        t0 = std::chrono::steady_clock::now();
        const long theirs = RunSqlite(db, q.sql);
        Report(q.what, "sqlite", Seconds(t0), theirs);
        if (ours != theirs)
            std::printf("  row counts differ: %ld vs %ld\n", ours, theirs);
    }
    c->Close();
    c->Delete();
    sqlite3_close(db);
    fs::remove_all(dir);
    return 0;
}
