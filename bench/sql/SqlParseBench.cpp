// Statements parsed per second by the engine's SQL parser, beside SQLite's
// sqlite3_prepare_v2 on the same statements against an in-memory database
// holding the referenced tables, measured in the same run.
//
// SQLite's prepare also resolves names and generates byte code, so it does
// more work per statement; the comparison shows the order of magnitude.
#include "dbengine/base/ZdbResMgrRef.h"
#include "dbengine/sql/ZdbSqlParser.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string>& Statements()
{
    static const std::vector<std::string> STATEMENTS = {
        "SELECT * FROM t",
        "SELECT a, b, c FROM t WHERE a = 1 AND b <> 'x' OR c > 2.5 ORDER BY a, b DESC",
        "SELECT t.a, u.b FROM t, u WHERE t.a = u.a AND u.c LIKE 'ab%' AND t.d IS NOT NULL",
        "SELECT COUNT(*), MAX(b) FROM t WHERE a BETWEEN 1 AND 100 GROUP BY c HAVING COUNT(*) > 1",
        "SELECT a FROM t WHERE a IN (1, 2, 3, 4, 5) AND EXISTS (SELECT * FROM u WHERE u.a = t.a)",
        "INSERT INTO t (a, b, c, d) VALUES (1, 'it''s', 2.5, NULL)",
        "UPDATE t SET a = a + 1, b = 'y' WHERE c = ? AND d = :p",
        "DELETE FROM t WHERE a = 1 OR b = 2 OR c = 3 OR d = 4",
        "CREATE TABLE w (a INTEGER NOT NULL, b CHAR(20), c NUMERIC(10,2), PRIMARY KEY (a))",
    };
    return STATEMENTS;
}

void ZdbSqlParserParse(benchmark::State& state)
{
    qk::ZdbResMgrRef texts; // keeps the engine's texts loaded
    qk::ZdbSqlParser parser;
    int64_t parsed = 0;
    for (auto _ : state) {
        for (const std::string& statement : Statements()) {
            auto tree = parser.ParseTree(statement);
            if (!tree) {
                state.SkipWithError("parse failed");
                return;
            }
            benchmark::DoNotOptimize(tree.get());
            ++parsed;
        }
    }
    state.SetItemsProcessed(parsed);
}
BENCHMARK(ZdbSqlParserParse);

void SqlitePrepare(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE t (a, b, c, d); CREATE TABLE u (a, b, c, d)", nullptr, nullptr,
                 nullptr);
    int64_t prepared = 0;
    for (auto _ : state) {
        for (const std::string& statement : Statements()) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, statement.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
                state.SkipWithError(sqlite3_errmsg(db));
                sqlite3_close(db);
                return;
            }
            sqlite3_finalize(stmt);
            ++prepared;
        }
    }
    state.SetItemsProcessed(prepared);
    sqlite3_close(db);
}
BENCHMARK(SqlitePrepare);

} // namespace

BENCHMARK_MAIN();
