// libFuzzer harness for the WHERE engine: the input is an SQL statement on
// the table t (k INTEGER, v VARCHAR) of a small in-memory FILE table. The
// file cursor parses it, compiles its WHERE clause, binds it and evaluates
// it on every row, as it does for a host; UPDATE and DELETE change the rows
// of this run only.
//
// Beyond "no crash, no leak", it checks that a SELECT read twice on one
// cursor's connection gives the same rows (bindings of one run do not leak
// into the next).
#include "FuzzScratchFolder.h"

#include "dbengine/core/ZdbCursor.h"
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

// The rows a statement gives, each as its values joined; "!" + the
// SQLSTATE when it fails.
std::vector<qk::String> Run(qk::ZdbConnection& connection, const qk::String& sql)
{
    std::vector<qk::String> out;
    qk::ZdbCursor* cursor = connection.CreateCursor(qk::ZDB_CURSOR_ON_STATEMENT, 0, 0);
    if (!cursor)
        return out;
    if (cursor->Open(sql)) {
        const qk::ZdbColumnsRef& columns = cursor->ResultColumns();
        for (bool on = cursor->CurrentRow() != nullptr; on; on = cursor->Move(qk::ZDB_POS_NEXT)) {
            qk::String row;
            for (uint16_t k = 1; columns && k < columns->Count(); ++k) {
                const qk::ZdbVariable* v = cursor->Variable(k);
                row += v && !v->IsNull() ? v->GetString() : qk::String("NULL");
                row += '|';
            }
            out.push_back(row);
        }
    }
    if (!cursor->Status().IsOk() && cursor->Status().eCode != qk::ZDB_NO_DATA)
        out.push_back("!" + cursor->Status().aSqlState);
    cursor->Delete();
    return out;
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
    const std::vector<qk::String> first = Run(*connection, sql);
    std::unique_ptr<qk::ZdbSqlParseNode> tree = environment->SqlParser()->ParseTree(sql);
    if (tree && tree->IsRule(qk::ZdbSqlParseNode::select_statement) &&
        Run(*connection, sql) != first)
        std::abort();
    return 0;
}
