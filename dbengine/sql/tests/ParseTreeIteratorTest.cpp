// The tree iterator: the callbacks each statement gives, and the refusals.
#include "dbengine/sql/ZdbSqlParseTreeIterator.h"
#include "dbengine/sql/ZdbSqlParser.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

// Records every callback as a line of text.
class Recorder : public ZdbSqlParseTreeIterator {
public:
    // Each callback appends one item, separated from the previous one by a single blank.
    std::string m_trace;
    int m_failAfterPredicates = -1; // >= 0: sets an error after that many more predicates

protected:
    void SetTableName(const String& table, const String& first, const String& middle,
                      const String& alias) override
    {
        // The trace for "p:q.r" is T(r,p,q,r), and with no alias the alias argument carries the
        // table name, as in T(b,,,b).
        Add("T(" + table + "," + first + "," + middle + "," + alias + ")");
    }
    void SetSelectColumnName(const String& column, const String& table) override
    {
        Add("S(" + column + "," + table + ")");
    }
    void SetOrderByColumnName(const String& column, const String& table, unsigned char asc) override
    {
        // Widened by std::to_string, so the unsigned char prints as 1 or 0 rather than as a raw
        // character. The cases show 1 for the default and for ASC, and 0 for DESC.
        Add("O(" + column + "," + table + "," + std::to_string(asc) + ")");
    }
    void SetORCriteriaPre() override { Add("OR("); }
    void SetORCriteriaPost() override { Add(")OR"); }
    void SetANDCriteriaPre() override { Add("AND("); }
    void SetANDCriteriaPost() override { Add(")AND"); }
    void SetPredicate(const String& column, const String& table, ZdbPredicateType kind,
                      const String& value, const String& comparand) override
    {
        Add("P(" + column + "," + table + "," + std::to_string(kind) + "," + value + "," +
            comparand + ")");
        // Worked numbers: with 0, the first predicate decrements it to -1 and sets the error; with
        // 1, the first passes and the second fails. The default of -1 never decrements.
        if (m_failAfterPredicates >= 0 && --m_failAfterPredicates < 0)
            m_status.SetInvalidStatement();
    }

private:
    void Add(const std::string& item)
    {
        if (!m_trace.empty())
            m_trace += ' ';
        m_trace += item;
    }
};

enum Outcome { OK, TOO_COMPLEX, INVALID };

// The reference statuses are built with the same setters the iterator uses, so the messages are
// compared without spelling them out. Both refusals share the code and SQL state S1000 and differ
// only in the message.
void ExpectOutcome(const ZdbStatus& status, Outcome outcome)
{
    ZdbStatus tooComplex;
    tooComplex.SetStatementTooComplex();
    ZdbStatus invalid;
    invalid.SetInvalidStatement();
    switch (outcome) {
    case OK: EXPECT_EQ(status.GetCode(), ZDB_SUCCESS); break;
    case TOO_COMPLEX:
        EXPECT_EQ(status.GetCode(), ZDB_ERROR);
        EXPECT_EQ(status.aSqlState, "S1000");
        EXPECT_EQ(status.aMessage, tooComplex.aMessage);
        break;
    case INVALID:
        EXPECT_EQ(status.GetCode(), ZDB_ERROR);
        EXPECT_EQ(status.aSqlState, "S1000");
        EXPECT_EQ(status.aMessage, invalid.aMessage);
        break;
    }
}

// For a SELECT the cases give table callbacks first, then select columns, then either WHERE
// criteria or ORDER BY columns. WHERE is reported as one OR holding an AND group per disjunct, and
// a parenthesized top-level OR is flattened the same way. A column on the right splits into value
// (its table) and comparand (its column), as e = x.f gives value x and comparand f. A parameter
// puts its name in the value and its marker in the comparand, and "?" in both.
TEST(ZdbSqlParseTreeIterator, TraverseAll)
{
    struct {
        const char* statement;
        const char* trace;
        // OK means ZDB_SUCCESS; the two refusals are told apart by message, as ExpectOutcome
        // checks.
        Outcome outcome;
    } cases[] = {
        {"SELECT * FROM a x, b", "T(a,,,x) T(b,,,b) S(*,)", OK},
        {"SELECT COUNT(*), t.b, c FROM p:q.r", "T(r,p,q,r) S(COUNT(*),) S(b,t) S(c,)", OK},
        {"SELECT a FROM s.t ORDER BY a, t.c DESC, d ASC",
         "T(t,s,,t) S(a,) O(a,,1) O(c,t,0) O(d,,1)", OK},
        {"SELECT a FROM t WHERE a = 1 OR b = 2 OR c = 3",
         "T(t,,,t) S(a,) OR( AND( P(a,,97,1,) )AND AND( P(b,,97,2,) )AND AND( P(c,,97,3,) )AND )OR",
         OK},
        {"SELECT a FROM t WHERE a <> 'x' AND t.b < 2.5 OR (c > 1e3)",
         "T(t,,,t) S(a,) OR( AND( P(a,,98,x,) P(b,t,99,2.5,) )AND AND( P(c,,101,1e3,) )AND )OR",
         OK},
        {"SELECT a FROM t WHERE (a = 1 OR b = 2)",
         "T(t,,,t) S(a,) OR( AND( P(a,,97,1,) )AND AND( P(b,,97,2,) )AND )OR", OK},
        {"SELECT a FROM t WHERE a = :p AND b >= ? AND c <= [q] AND d = TRUE AND e = x.f AND g = h",
         "T(t,,,t) S(a,) OR( AND( P(a,,97,p,:) P(b,,102,?,?) P(c,,100,q,[) P(d,,97,TRUE,) "
         "P(e,,97,x,f) P(g,,97,,h) )AND )OR",
         OK},
        {"SELECT a FROM t WHERE a LIKE 'x%' AND b NOT LIKE ? AND c IS NOT NULL AND d IS NULL",
         "T(t,,,t) S(a,) OR( AND( P(a,,103,x%,) P(b,,106,?,?) P(c,,105,,) P(d,,104,,) )AND )OR",
         OK},
        // Refusals keep the callbacks made before them.
        {"SELECT a FROM t WHERE a = 1 AND (b = 2 OR c = 3)", "T(t,,,t) S(a,) OR( AND( P(a,,97,1,)",
         TOO_COMPLEX},
        {"SELECT a FROM t WHERE NOT a = 1", "T(t,,,t) S(a,) OR( AND(", TOO_COMPLEX},
        {"SELECT a FROM t WHERE a BETWEEN 1 AND 2", "T(t,,,t) S(a,) OR( AND(", TOO_COMPLEX},
        {"SELECT a FROM t WHERE 1 = a", "T(t,,,t) S(a,) OR( AND(", TOO_COMPLEX},
        {"SELECT a FROM t WHERE a = b + 1", "T(t,,,t) S(a,) OR( AND(", TOO_COMPLEX},
        {"SELECT a FROM t WHERE a LIKE 'x' ESCAPE '!'", "T(t,,,t) S(a,) OR( AND(", TOO_COMPLEX},
        {"SELECT a FROM t WHERE a.b.c = 1", "T(t,,,t) S(a,) OR( AND(", TOO_COMPLEX},
        {"SELECT a FROM t ORDER BY 2", "T(t,,,t) S(a,)", TOO_COMPLEX},
        {"SELECT a + 1, b FROM t", "T(t,,,t)", TOO_COMPLEX},
        {"SELECT MAX(a) FROM t", "T(t,,,t)", TOO_COMPLEX},
        {"SELECT a.b.c FROM t", "T(t,,,t)", INVALID},
        // Other statements report only their table.
        {"INSERT INTO q.t VALUES (1)", "T(t,q,,t)", OK},
        {"UPDATE t SET a = 1 WHERE b = 2", "T(t,,,t)", OK},
        {"DELETE FROM t WHERE CURRENT OF c", "T(t,,,t)", OK},
        {"COMMIT WORK", "", INVALID},
    };
    // One parser serves all cases; the tree from each parse belongs to that iteration.
    ZdbSqlParser parser("");
    for (const auto& c : cases) {
        auto tree = parser.ParseTree(c.statement);
        ASSERT_NE(tree, nullptr) << c.statement;
        // A new Recorder per case, since its trace and status carry over between traversals.
        Recorder recorder;
        recorder.SetParseTree(tree.get());
        recorder.TraverseAll();
        EXPECT_EQ(recorder.m_trace, c.trace) << c.statement;
        ExpectOutcome(recorder.Status(), c.outcome);
    }
}

TEST(ZdbSqlParseTreeIterator, SelectionCriteriaOfChangingStatements)
{
    // TraverseSelectionCriteria gives only the WHERE callbacks, with no table callback, for UPDATE
    // and DELETE as well. WHERE CURRENT OF, INSERT and a missing WHERE give no callbacks and still
    // succeed.
    ZdbSqlParser parser("");
    struct {
        const char* statement;
        const char* trace;
    } cases[] = {
        {"UPDATE t SET a = 1 WHERE b = 2", "OR( AND( P(b,,97,2,) )AND )OR"},
        {"DELETE FROM t WHERE b IS NULL", "OR( AND( P(b,,104,,) )AND )OR"},
        {"DELETE FROM t WHERE CURRENT OF c", ""},
        {"INSERT INTO t VALUES (1)", ""},
        {"DELETE FROM t", ""},
    };
    for (const auto& c : cases) {
        auto tree = parser.ParseTree(c.statement);
        Recorder recorder;
        recorder.SetParseTree(tree.get());
        recorder.TraverseSelectionCriteria();
        EXPECT_EQ(recorder.m_trace, c.trace) << c.statement;
        EXPECT_EQ(recorder.Status().GetCode(), ZDB_SUCCESS);
    }
}

TEST(ZdbSqlParseTreeIterator, CallbackErrorEndsTheWalk)
{
    ZdbSqlParser parser("");
    // Two disjuncts, so an unchecked error would show more AND groups after the first predicate.
    auto tree = parser.ParseTree("SELECT a FROM t WHERE a = 1 AND b = 2 OR c = 3");
    Recorder recorder;
    recorder.m_failAfterPredicates = 0;
    recorder.SetParseTree(tree.get());
    recorder.TraverseAll();
    // The walk stops right after the failing predicate: neither closing bracket nor the second OR
    // group is recorded.
    EXPECT_EQ(recorder.m_trace, "T(t,,,t) S(a,) OR( AND( P(a,,97,1,)");
    EXPECT_EQ(recorder.Status().GetCode(), ZDB_ERROR);
}

TEST(ZdbSqlParseTreeIterator, WithoutATree)
{
    Recorder recorder;
    // Traversing before any tree was set already fails.
    recorder.TraverseAll();
    EXPECT_EQ(recorder.Status().GetCode(), ZDB_ERROR);
    recorder.SetParseTree(nullptr);
    EXPECT_EQ(recorder.GetStatementKind(), ZdbSqlParseTreeIterator::STATEMENT_NONE);
    // The status is still an error after SetParseTree(nullptr), and the traversals below make no
    // callbacks.
    EXPECT_EQ(recorder.Status().GetCode(), ZDB_ERROR);
    recorder.TraverseSelectColumnNames();
    recorder.TraverseSelectionCriteria();
    EXPECT_EQ(recorder.Status().GetCode(), ZDB_ERROR);
    EXPECT_EQ(recorder.m_trace, "");
    EXPECT_EQ(recorder.WhereTree(), nullptr);
    EXPECT_EQ(recorder.OrderTree(), nullptr);
}

TEST(ZdbSqlParseTreeIterator, ClauseAccessors)
{
    ZdbSqlParser parser("");
    auto with = parser.ParseTree("SELECT a FROM t WHERE a = 1 ORDER BY a");
    auto without = parser.ParseTree("SELECT a FROM t");
    // UPDATE has a WHERE clause, but the checks below show WhereTree returns null for it.
    auto update = parser.ParseTree("UPDATE t SET a = 1 WHERE b = 2");
    ZdbSqlParseTreeIterator it;
    it.SetParseTree(with.get());
    ASSERT_NE(it.WhereTree(), nullptr);
    EXPECT_TRUE(it.WhereTree()->IsRule(ZdbSqlParseNode::where_clause));
    ASSERT_NE(it.OrderTree(), nullptr);
    // OrderTree returns the optional ORDER BY node, not a where-style mandatory one.
    EXPECT_TRUE(it.OrderTree()->IsRule(ZdbSqlParseNode::opt_order_by_clause));
    it.SetParseTree(without.get());
    // Without WHERE or ORDER BY, both accessors return null even though the tree holds empty
    // optional clauses.
    EXPECT_EQ(it.WhereTree(), nullptr);
    EXPECT_EQ(it.OrderTree(), nullptr);
    it.SetParseTree(update.get());
    EXPECT_EQ(it.GetStatementKind(), ZdbSqlParseTreeIterator::STATEMENT_UPDATE);
    EXPECT_EQ(it.WhereTree(), nullptr);

    // A copy starts without tree or kind.
    ZdbSqlParseTreeIterator copy(it);
    EXPECT_EQ(copy.GetStatementKind(), ZdbSqlParseTreeIterator::STATEMENT_NONE);
    EXPECT_EQ(copy.WhereTree(), nullptr);
}

} // namespace
} // namespace qk
