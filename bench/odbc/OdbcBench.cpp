// The ODBC bridge against a minimal direct ODBC program, both on SQLite
// through libsqliteodbc and the same driver manager, in one run:
//  - fetch: 1,000,000 rows of (INTEGER, VARCHAR(20), DOUBLE), every value
//    read; the direct loop binds three buffers and calls SQLFetch;
//  - long data: 64 BLOBs of 1 MiB read whole; the bridge reads 512-byte
//    pieces, the direct loop once with 512-byte and once with 64 KiB pieces,
//    so the table shows what the piece size costs and what the bridge adds.
// Each figure is the median of five runs.
#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbCursor.h"
#include "dbengine/core/ZdbEnvironmentRef.h"
#include "platform/values/ZbxMemoryStream.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glob.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace qk;

namespace {

// 64 BLOBs of 1 MiB make 64 MiB of long data in all.
constexpr long ROWS = 1000000;
constexpr long BLOBS = 64;
constexpr long BLOB_SIZE = 1 << 20;
constexpr int RUNS = 5;

// Runs `run` RUNS times and returns the middle time after sorting: with five runs, index 2.
double Median(const std::function<double()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < RUNS; ++i)
        times.push_back(run());
    std::sort(times.begin(), times.end());
    return times[RUNS / 2];
}

template <typename F> double Timed(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes the first match of the driver library under the multiarch folders; an empty string, when
// none matches, is what main reports as not installed.
std::string DriverPath()
{
    glob_t found{};
    std::string path;
    if (glob("/usr/lib/*/odbc/libsqlite3odbc.so", 0, nullptr, &found) == 0 && found.gl_pathc)
        path = found.gl_pathv[0];
    globfree(&found);
    return path;
}

// Journaling is off and all inserts share one transaction, with one prepared statement reused
// after each reset, so the table fills quickly. Row i holds id i, the city NAMES[i % 6] and (i %
// 1000) / 8, e.g. i = 1003 gives Paris and 0.375.
void MakeDatabase(const std::string& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=OFF; CREATE TABLE t (id INTEGER, name VARCHAR(20),"
                 " amount DOUBLE); CREATE TABLE b (id INTEGER, data BLOB); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &st, nullptr);
    static const char* const NAMES[] = {"Berlin", "Paris", "Rome", "Oslo", "Madrid", "Vienna"};
    for (long i = 0; i < ROWS; ++i) {
        sqlite3_bind_int64(st, 1, i);
        sqlite3_bind_text(st, 2, NAMES[i % 6], -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 3, double(i % 1000) / 8.0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "INSERT INTO b VALUES (?, ?)", -1, &st, nullptr);
    std::vector<unsigned char> blob(BLOB_SIZE);
    for (long i = 0; i < BLOBS; ++i) {
        for (long k = 0; k < BLOB_SIZE; ++k)
            blob[size_t(k)] = static_cast<unsigned char>((k * 31 + i) & 0xff);
        sqlite3_bind_int64(st, 1, i);
        sqlite3_bind_blob(st, 2, blob.data(), int(blob.size()), SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// ---- the bridge -----------------------------------------------------------

double BridgeFetch(ZdbConnection& c, long& rows)
{
    // The timed part includes creating and opening the cursor. Rows are walked from the current
    // row with Move until it fails; columns are numbered from 1. Sum and character count use every
    // value read, and rows becomes -1 when no characters were read, which fails main's check.
    return Timed([&] {
        ZdbCursor* cur = c.CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0,
                                        ZDB_CURSOR_READONLY | ZDB_CURSOR_NOEMULATION);
        double sum = 0;
        size_t chars = 0;
        rows = 0;
        if (cur->Open("SELECT id, name, amount FROM t")) {
            for (bool on = cur->CurrentRow() != nullptr; on; on = cur->Move(ZDB_POS_NEXT, 1)) {
                sum += cur->Variable(1)->GetLong() + cur->Variable(3)->GetDouble();
                chars += cur->Variable(2)->GetString().size();
                ++rows;
            }
        }
        cur->Delete();
        if (sum < 0 || chars == 0)
            rows = -1;
    });
}

// Each row's value is turned into a memory stream and its size added; a row that yields no stream
// adds nothing.
double BridgeBlobs(ZdbConnection& c, long& bytes)
{
    return Timed([&] {
        ZdbCursor* cur = c.CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0,
                                        ZDB_CURSOR_READONLY | ZDB_CURSOR_NOEMULATION);
        bytes = 0;
        if (cur->Open("SELECT data FROM b")) {
            for (bool on = cur->CurrentRow() != nullptr; on; on = cur->Move(ZDB_POS_NEXT, 1))
                if (auto s = ZbxMemoryStream::FromValues(cur->Variable(1)->Data()))
                    bytes += long(s->Size());
        }
        cur->Delete();
    });
}

// ---- the direct program ----------------------------------------------------

struct Direct {
    // Environment and connection handles: the constructor sets ODBC 3 behaviour before allocating
    // the connection and connects without any dialog; the destructor disconnects and frees them in
    // the reverse order.
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    explicit Direct(const std::string& connect)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0, nullptr,
                         SQL_DRIVER_NOPROMPT);
    }
    ~Direct()
    {
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

// The three buffers are bound once and each SQLFetch fills them; `name` holds a VARCHAR(20) plus
// its terminator, and l2 gives the length of the name fetched.
double DirectFetch(Direct& d, long& rows)
{
    return Timed([&] {
        SQLHSTMT st = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, d.dbc, &st);
        SQLExecDirect(st, (SQLCHAR*)"SELECT id, name, amount FROM t", SQL_NTS);
        SQLINTEGER id = 0;
        char name[21];
        double amount = 0;
        SQLLEN l1 = 0, l2 = 0, l3 = 0;
        SQLBindCol(st, 1, SQL_C_LONG, &id, 4, &l1);
        SQLBindCol(st, 2, SQL_C_CHAR, name, sizeof name, &l2);
        SQLBindCol(st, 3, SQL_C_DOUBLE, &amount, 8, &l3);
        double sum = 0;
        size_t chars = 0;
        rows = 0;
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            sum += id + amount;
            chars += std::string(name, size_t(l2)).size();
            ++rows;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        if (sum < 0 || chars == 0)
            rows = -1;
    });
}

// Reads each BLOB in pieces of `piece` bytes with SQLGetData: SQL_SUCCESS_WITH_INFO means more
// remains, SQL_SUCCESS marks the last piece and SQL_NO_DATA the end. A 1 MiB value takes 2,048
// calls with 512-byte pieces and 16 with 64 KiB.
double DirectBlobs(Direct& d, SQLLEN piece, long& bytes)
{
    return Timed([&] {
        SQLHSTMT st = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, d.dbc, &st);
        SQLExecDirect(st, (SQLCHAR*)"SELECT data FROM b", SQL_NTS);
        std::vector<unsigned char> buffer(static_cast<size_t>(piece));
        bytes = 0;
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            std::vector<unsigned char> value;
            SQLLEN length = 0;
            SQLRETURN rc;
            while ((rc = SQLGetData(st, 1, SQL_C_BINARY, buffer.data(), piece, &length)) !=
                       SQL_NO_DATA &&
                   SQL_SUCCEEDED(rc)) {
                // `length` gives the bytes still left, or SQL_NO_TOTAL, so a truncated piece
                // copies only `piece` bytes: with 1,048,576 left and pieces of 512, 512 are
                // copied; the last piece copies `length`.
                const SQLLEN n = (length == SQL_NO_TOTAL || length > piece) ? piece : length;
                value.insert(value.end(), buffer.begin(), buffer.begin() + n);
                if (rc == SQL_SUCCESS)
                    break;
            }
            bytes += long(value.size());
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
    });
}

// `ours` and `peer` are seconds; each side's rate is amount over its time, and the ratio is peer
// over ours, e.g. bridge 2 s and direct 1 s give 0.50, below 1 when the bridge is slower.
void Row(const char* what, const char* unit, double amount, double ours, double peer,
         const char* peerName)
{
    std::printf("%-34s bridge %10.1f %s   %-18s %10.1f %s   ratio %.2f\n", what, amount / ours,
                unit, peerName, amount / peer, unit, peer / ours);
}

} // namespace

int main()
{
    namespace fs = std::filesystem;
    // The process id in the folder name keeps two runs at once from sharing files.
    const fs::path dir = fs::temp_directory_path() / ("qk-odbc-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string driver = DriverPath();
    if (driver.empty()) {
        std::fprintf(stderr, "odbc_bench: libsqliteodbc is not installed\n");
        return 1;
    }
    // The driver manager reads its driver list from ODBCSYSINI and data sources from ODBCINI; both
    // point into the folder, so the driver name SQLite3 resolves to the library found without
    // system configuration.
    std::ofstream(dir / "odbcinst.ini") << "[SQLite3]\nDriver=" << driver << "\n";
    std::ofstream(dir / "odbc.ini");
    setenv("ODBCSYSINI", dir.c_str(), 1);
    setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
    const std::string database = (dir / "bench.db").string();
    MakeDatabase(database);
    const std::string source = "DRIVER=SQLite3;DATABASE=" + database;

    int status = 0;
    {
        // Bridge and direct program get the same connection string; their handles are released
        // when this block ends, before the folder is removed.
        ZdbEnvironmentRef env;
        ZdbConnection* c = env->CreateConnection("TYP=ODBC;" + source);
        Direct direct(source);
        if (!c || !c->Open()) {
            std::fprintf(stderr, "odbc_bench: the bridge did not connect\n");
            return 1;
        }
        long ourRows = 0, peerRows = 0, ourBytes = 0, bytes512 = 0, bytes64k = 0;
        const double ours = Median([&] { return BridgeFetch(*c, ourRows); });
        const double peer = Median([&] { return DirectFetch(direct, peerRows); });
        const double blobs = Median([&] { return BridgeBlobs(*c, ourBytes); });
        const double direct512 = Median([&] { return DirectBlobs(direct, 512, bytes512); });
        const double direct64k = Median([&] { return DirectBlobs(direct, 65536, bytes64k); });
        // Any count that differs from the data made sets a failing status, yet the table is still
        // printed.
        if (ourRows != ROWS || peerRows != ROWS || ourBytes != BLOBS * BLOB_SIZE ||
            bytes512 != ourBytes || bytes64k != ourBytes) {
            std::fprintf(stderr, "odbc_bench: results differ (%ld/%ld rows, %ld/%ld/%ld bytes)\n",
                         ourRows, peerRows, ourBytes, bytes512, bytes64k);
            status = 1;
        }
        // 64 MiB read counts as 64 MB here.
        const double mb = double(BLOBS * BLOB_SIZE) / (1 << 20);
        std::printf("ODBC bridge on SQLite (libsqliteodbc), median of %d runs\n", RUNS);
        Row("fetch 1,000,000 rows x 3 columns", "rows/s", double(ROWS), ours, peer,
            "direct SQLFetch");
        Row("long data, 512-byte pieces", "MB/s", mb, blobs, direct512, "direct 512 B");
        Row("long data, bridge vs 64 KiB", "MB/s", mb, blobs, direct64k, "direct 64 KiB");
        // Seconds with 512-byte pieces over seconds with 64 KiB pieces: above 1 when the small
        // pieces are slower.
        std::printf("%-34s %.2fx (direct 512 B pieces / direct 64 KiB)\n", "cost of the piece size",
                    direct512 / direct64k);
        c->Delete();
    }
    fs::remove_all(dir);
    return status;
}
