// ZdbSQLAnalyzer: the file cursor's WHERE engine: compiles the clause, binds
// column operands to the cursor's search row and parameter operands to its
// parameter row, turns indexed comparisons into a key set of candidate
// records, and describes parameters from the columns they are compared with.
#pragma once

#include "dbengine/base/ZdbStatus.h"
#include "dbengine/core/ZdbColumns.h"
#include "dbengine/core/ZdbRow.h"
#include "dbengine/drivers/file/predicate/ZdbPredicateCompiler.h"
#include "dbengine/drivers/file/predicate/ZdbPredicateInterpreter.h"

#include <memory>

namespace qk {

class ZdbEvaluateSet;
class ZdbKeySet;
class ZdbRowFetcher;

class ZdbSQLAnalyzer : public ZdbPredicateCompiler {
public:
    explicit ZdbSQLAnalyzer(ZdbFILECursor& cursor) : ZdbPredicateCompiler(cursor) {}
    ~ZdbSQLAnalyzer() override;

    void BindParameterRow(const ZdbRowRef& row);
    // Checks the bound parameter values compared with number, date and
    // time columns: a text value must read as one (ZdbTools::ReadText).
    // False, with the status set, when one does not.
    bool CheckParameters(ZdbStatus& status) const;
    // Binds every column operand to `row` and returns the records the
    // indexes allow: the indexed comparisons' records, intersected across
    // AND and united across OR (null when some record outside every index
    // may satisfy the clause). Pre-selected comparisons are still tested on
    // each row, so an index narrows the records read but never changes the
    // result.
    std::unique_ptr<ZdbKeySet> BindResultRow(const ZdbRowRef& row);
    // Gives each parameter compared with a column that column's description.
    void DescribeParam(const ZdbColumnsRef& parameterColumns);
    // Column operands fetch their values through `fetcher` (none: they
    // read the bound row as it is).
    void SetFetcher(ZdbRowFetcher* fetcher);
    // The truth of the clause for the bound rows.
    bool Evaluate() { return m_interpreter.Evaluate(*this); }

private:
    // The candidate records of the compiled clause, null for every record.
    std::unique_ptr<ZdbEvaluateSet> PreSelect();

    ZdbPredicateInterpreter m_interpreter;
};

} // namespace qk
