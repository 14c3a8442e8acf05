// libFuzzer harness for the WHERE engine: the input is an SQL statement on
// the table t (k INTEGER, v VARCHAR) of a small in-memory FILE table. The
// file cursor parses it, compiles its WHERE clause, binds it and evaluates
// it on every row, as it does for a host; UPDATE and DELETE change the rows
// of this run only.
//
// Beyond "no crash, no leak", it checks that a SELECT read twice gives the
// same rows (the bindings of one run do not leak into the next).
#include "DriverFuzzSupport.h"

#include "dbengine/core/ZdbEnvironmentRef.h"
#include "dbengine/drivers/tests/MemFileDriver.h"
#include "dbengine/sql/ZdbSqlParseNode.h"
#include "dbengine/sql/ZdbSqlParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Statements longer than this add run time but no new paths.
constexpr size_t MAX_STATEMENT_LENGTH = 4096;

const std::vector<qk::test::MemRecord>& Rows()
{
    static const std::vector<qk::test::MemRecord> ROWS = {
        {1, qk::String("alpha")},  {2, qk::String("Beta")}, {2, std::nullopt},
        {-7, qk::String("a%b_c")}, {0, qk::String("")},     {42, qk::String("42")},
    };
    return ROWS;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_STATEMENT_LENGTH)
        return 0;
    static qk::ZdbEnvironmentRef environment;
    static qk::fuzz::FuzzScratchFolder folder;
    static qk::test::MemFileConnection* connection = [] {
        auto* c = new qk::test::MemFileConnection(folder.Path());
        c->m_data["t"] = Rows();
        if (!c->Open())
            std::abort();
        return c;
    }();
    static struct Closer {
        ~Closer() { connection->Delete(); }
    } closer;

    connection->m_data["t"] = Rows();
    const qk::String sql(reinterpret_cast<const char*>(data), size);
    const qk::fuzz::FuzzRows first = qk::fuzz::ReadRows(*connection, sql, 0);
    std::unique_ptr<qk::ZdbSqlParseNode> tree = environment->SqlParser()->ParseTree(sql);
    if (tree && tree->IsRule(qk::ZdbSqlParseNode::select_statement)) {
        const qk::fuzz::FuzzRows again = qk::fuzz::ReadRows(*connection, sql, 0);
        if (again.rows != first.rows || again.clean != first.clean)
            std::abort();
    }
    return 0;
}
