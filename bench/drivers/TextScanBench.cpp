// Queries over a 1,000,000-row text table, in rows per second of table rows,
// beside SQLite running the same query on the same rows (its own database
// file) in the same run: COUNT(*), a filtered scan, a filtered COUNT(*), LIKE
// on the last column, LIKE on maintainer names with letters outside ASCII
// (a table of their own), a filter with ORDER BY and a numeric range; then
// SELECT * over 1,000 columns x 2,000 rows. The last column of each line
// gives both engines' times and ours / theirs as a speed ratio (>= 1.0 means
// the text driver is at least as fast).
#include "dbengine/core/ZdbCursor.h"
#include "dbengine/core/ZdbEnvironmentRef.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace qk;

namespace {

// QK_BENCH_ROWS makes the big table smaller (for counting instructions under
// valgrind, where writing a million rows takes minutes).
const int ROWS = [] {
    const char* rows = std::getenv("QK_BENCH_ROWS");
    return rows && std::atoi(rows) > 0 ? std::atoi(rows) : 1000000;
}();
constexpr int WIDE_COLUMNS = 1000;
constexpr int WIDE_ROWS = 2000;
constexpr int RUNS = 3; // the best of these is reported

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Reads every result row; `column` (from 1) is summed as a double so that
// the value is really fetched; every column when `column` is 0.
long RunOurs(ZdbConnection& c, const std::string& sql, uint16_t column)
{
    ZdbCursor* cur = c.CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, ZDB_CURSOR_READONLY);
    long n = 0;
    double sum = 0;
    if (cur->Open(sql)) {
        for (bool on = cur->CurrentRow() != nullptr; on; on = cur->Move(ZDB_POS_NEXT, 1)) {
            if (column) {
                sum += cur->Variable(column)->GetDouble();
            } else {
                const ZdbRowRef& row = cur->CurrentRow();
                for (uint16_t k = 1; k < row->Count(); ++k)
                    sum += double(cur->Variable(k)->GetString().size());
            }
            ++n;
        }
    } else {
        std::fprintf(stderr, "query failed: %s\n", cur->Status().aMessage.c_str());
    }
    cur->Delete();
    return sum >= 0 ? n : -n;
}

long RunSqlite(sqlite3* db, const std::string& sql, int column)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return -1;
    long n = 0;
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (column) {
            sum += sqlite3_column_double(st, column - 1);
        } else {
            for (int k = 0; k < sqlite3_column_count(st); ++k) {
                sqlite3_column_text(st, k);
                sum += sqlite3_column_bytes(st, k);
            }
        }
        ++n;
    }
    sqlite3_finalize(st);
    return sum >= 0 ? n : -n;
}

struct Query {
    const char* what;
    const char* sql;
    uint16_t column; // summed column, 0 = all
    int tableRows;
};

void Compare(ZdbConnection& c, sqlite3* db, const Query& q)
{
    double ours = 1e30, theirs = 1e30;
    long ourRows = 0, theirRows = 0;
    for (int run = 0; run < RUNS; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        ourRows = RunOurs(c, q.sql, q.column);
        ours = std::min(ours, Seconds(t0));
        t0 = std::chrono::steady_clock::now();
        theirRows = RunSqlite(db, q.sql, q.column);
        theirs = std::min(theirs, Seconds(t0));
    }
    std::printf("%-26s text %7.3f s %11.0f rows/s | sqlite %7.3f s %11.0f rows/s | ratio %5.2f"
                "  (%ld rows)\n",
                q.what, ours, q.tableRows / ours, theirs, q.tableRows / theirs, theirs / ours,
                ourRows);
    if (ourRows != theirRows)
        std::printf("  row counts differ: %ld vs %ld\n", ourRows, theirRows);
}

// The 1,000,000-row table: id;name;city;score;age;descr, descr a few words.
void WriteBig(const std::string& textFile, sqlite3* db)
{
    std::mt19937 rng(42);
    static const char* const CITIES[] = {"Berlin", "Paris",  "Rome",   "Oslo",
                                         "Madrid", "Vienna", "Prague", "Lisbon"};
    static const char* const WORDS[] = {"library", "tools",   "data",   "server", "client",
                                        "plugin",  "runtime", "python", "perl",   "bindings",
                                        "gtk",     "qt5",     "docs",   "files",  "network"};
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO big VALUES (?,?,?,?,?,?)", -1, &ins, nullptr);
    std::ofstream out(textFile);
    out << "id;name;city;score;age;descr\n";
    char line[256];
    for (int i = 1; i <= ROWS; ++i) {
        const std::string name = "name" + std::to_string(rng() % 100000);
        const char* city = CITIES[rng() % 8];
        const double score = double(rng() % 100000) / 100.0;
        const int age = int(rng() % 90);
        std::string descr = "package";
        for (unsigned w = 0, n = 2 + rng() % 5; w < n; ++w)
            descr += std::string(" ") + WORDS[rng() % 15];
        std::snprintf(line, sizeof line, "%d;%s;%s;%.2f;%d;%s\n", i, name.c_str(), city, score, age,
                      descr.c_str());
        out << line;
        sqlite3_bind_int(ins, 1, i);
        sqlite3_bind_text(ins, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, city, -1, SQLITE_STATIC);
        sqlite3_bind_double(ins, 4, score);
        sqlite3_bind_int(ins, 5, age);
        sqlite3_bind_text(ins, 6, descr.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The maintainers table: id;maint, the maintainer names of a package list,
// many of them with letters outside ASCII.
void WriteMaint(const std::string& textFile, sqlite3* db)
{
    std::mt19937 rng(7);
    static const char* const MAINTAINERS[] = {
        "Debian Qt/KDE Maintainers <debian-qt-kde@lists.debian.org>",
        "J\xc3\xb6rg M\xc3\xbcller <joerg@example.org>",
        "Fran\xc3\xa7ois B\xc3\xa9rub\xc3\xa9 <fberube@example.org>",
        "\xd0\x90\xd0\xbd\xd0\xbd\xd0\xb0 \xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2\xd0\xb0 "
        "<anna@example.org>",
        "Debian Python Team <team+python@tracker.debian.org>",
        "S\xc3\xb8ren Kj\xc3\xa6r Hansen <soren@example.org>",
        "Ond\xc5\x99"
        "ej Nov\xc3\xa1k <ondrej@example.org>",
        "Gu\xc3\xb0r\xc3\xban \xc3\x81sta <gudrun@example.org>",
    };
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO maint VALUES (?,?)", -1, &ins, nullptr);
    std::ofstream out(textFile);
    out << "id;maint\n";
    for (int i = 1; i <= ROWS; ++i) {
        const char* m = MAINTAINERS[rng() % std::size(MAINTAINERS)];
        out << i << ';' << m << '\n';
        sqlite3_bind_int(ins, 1, i);
        sqlite3_bind_text(ins, 2, m, -1, SQLITE_STATIC);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
}

// 1,000 text columns x 2,000 rows.
void WriteWide(const std::string& textFile, sqlite3* db)
{
    std::ofstream out(textFile);
    std::string create = "CREATE TABLE wide(", insert = "INSERT INTO wide VALUES (";
    for (int k = 1; k <= WIDE_COLUMNS; ++k) {
        out << (k > 1 ? ";" : "") << "c" << k;
        if (k > 1) {
            create += ',';
            insert += ',';
        }
        create += 'c';
        create += std::to_string(k);
        create += " TEXT";
        insert += '?';
    }
    out << "\n";
    sqlite3_exec(db, (create + ");BEGIN").c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &ins, nullptr);
    for (int r = 0; r < WIDE_ROWS; ++r) {
        for (int k = 1; k <= WIDE_COLUMNS; ++k) {
            char value[32];
            std::snprintf(value, sizeof value, "v%dx%d", r, k);
            out << (k > 1 ? ";" : "") << value;
            sqlite3_bind_text(ins, k, value, -1, SQLITE_TRANSIENT);
        }
        out << "\n";
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    // An argument runs only the queries whose name contains it (for profiling).
    const std::string only = argc > 1 ? argv[1] : "";
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zdb-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    sqlite3* db = nullptr;
    sqlite3_open((dir / "big.db").string().c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE big(id INTEGER, name TEXT, city TEXT, score REAL, age INTEGER,"
                 " descr TEXT);BEGIN",
                 nullptr, nullptr, nullptr);
    WriteBig((dir / "big.txt").string(), db);
    sqlite3_exec(db, "CREATE TABLE maint(id INTEGER, maint TEXT);BEGIN", nullptr, nullptr, nullptr);
    WriteMaint((dir / "maint.txt").string(), db);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    WriteWide((dir / "wide.txt").string(), db);

    ZdbEnvironmentRef env;
    ZdbConnection* c = env->CreateConnection("TYP=TXT;HDR=1;DECDEL=.;DSN=" + dir.string());
    if (!c || !c->Open()) {
        std::fprintf(stderr, "cannot open the text connection\n");
        return 1;
    }
    const Query queries[] = {
        {"COUNT(*)", "SELECT COUNT(*) FROM big", 1, ROWS},
        {"filtered scan", "SELECT id, score FROM big WHERE score > 900 AND city = 'Berlin'", 2,
         ROWS},
        {"filtered COUNT(*)", "SELECT COUNT(*) FROM big WHERE city = 'Berlin'", 1, ROWS},
        {"LIKE on the last column", "SELECT id, score FROM big WHERE descr LIKE '%qt%'", 2, ROWS},
        {"LIKE on non-ASCII text", "SELECT id FROM maint WHERE maint LIKE '%qt%'", 1, ROWS},
        {"filter + ORDER BY", "SELECT id, score FROM big WHERE score > 900 ORDER BY name, id", 2,
         ROWS},
        {"numeric range", "SELECT id, score FROM big WHERE age >= 30 AND age < 40", 2, ROWS},
        {"SELECT * 1000 columns", "SELECT * FROM wide", 0, WIDE_ROWS},
    };
    std::printf("best of %d runs each; ratio = SQLite's time / ours\n", RUNS);
    for (const Query& q : queries)
        if (std::string(q.what).find(only) != std::string::npos)
            Compare(*c, db, q);
    c->Close();
    c->Delete();
    sqlite3_close(db);
    fs::remove_all(dir);
    return 0;
}
