// ZdbPredicateInterpreter: runs postfix WHERE code on its stack, or as
// truth values when the code is only tests joined by AND and OR.
//
// Invariants: the stack is empty between evaluations; m_steps mirror the
// items of m_preparedFor as of m_preparedGeneration, and m_tests, when not
// empty, compute the same truth as m_steps: each test gives what its
// operator would push for the same operands.
#include "dbengine/drivers/file/predicate/ZdbPredicateInterpreter.h"

#include "dbengine/drivers/file/predicate/ZdbOperand.h"
#include "dbengine/drivers/file/predicate/ZdbOperator.h"
#include "platform/tools/Assert.h"

namespace qk {

// Rebuilds the step mirror of `list`. Each operand item becomes an operand step, and every other
// item is cast to an operator. Shortcuts are marked next and the tests are built from the new
// steps. The list and its generation are recorded last.
void ZdbPredicateInterpreter::PrepareAnew(const ZdbCodeList& list)
{
    m_steps.clear();
    const ZdbCodeType operandType = ZdbOperand::StaticType();
    for (size_t i = 0; i < list.Count(); ++i) {
        ZdbCode* item = list.Get(i);
        if (item->IsA(operandType))
            m_steps.push_back(Step{static_cast<ZdbOperand*>(item), nullptr});
        else
            m_steps.push_back(Step{nullptr, static_cast<const ZdbOperator*>(item)});
    }
    // Join codes shared with FindShortcuts: 1 for AND, 2 for OR, and 0 for everything else,
    // operands included.
    const auto join = [](const ZdbOperator* op) {
        if (!op)
            return 0;
        return op->IsA(ZdbOp_AND::StaticType()) ? 1 : op->IsA(ZdbOp_OR::StaticType()) ? 2 : 0;
    };
    FindShortcuts(
        m_steps, [](const Step& s) { return s.operand ? 0 : size_t(s.op->RequestedOperands()); },
        [&](const Step& s) { return join(s.op); });
    PrepareTests();
    m_preparedFor = &list;
    m_preparedGeneration = list.Generation();
}

// Marks the last step of each AND's or OR's left operand with that join's index and with the truth
// at which the left side decides the join alone (false for AND, true for OR). Example: a, 1,
// COMPARE, b, 2, COMPARE, AND gives step 2 decidedAt 6 and decidesWhen false. If a = 1 fails, i
// becomes 6 and the loop's ++i passes over the AND.
template <class S, class Take, class Join>
void ZdbPredicateInterpreter::FindShortcuts(std::vector<S>& steps, Take take, Join join)
{
    // Replays the stack with the step at which each value's subtree starts;
    // the right operand of an AND/OR starts right after its left one ends.
    std::vector<size_t> starts;
    // starts holds, for each value left on the replayed stack, the index of the step where its
    // subtree begins. A step taking n values merges the top n entries into the start of the first
    // of them.
    for (size_t i = 0; i < steps.size(); ++i) {
        const size_t n = take(steps[i]);
        if (n == 0) {
            starts.push_back(i);
            continue;
        }
        if (starts.size() < n)
            return; // not well formed: no shortcuts
        // The top entry is where the right operand starts, so the step just before it ends the
        // left operand.
        const size_t rightStart = starts.back();
        const size_t start = starts[starts.size() - n];
        starts.resize(starts.size() - n);
        starts.push_back(start);
        const int kind = join(steps[i]);
        if (n == 2 && rightStart > 0 && kind != 0) {
            steps[rightStart - 1].decidedAt = i;
            steps[rightStart - 1].decidesWhen = kind == 2;
        }
    }
    // Unless exactly one value remains, every mark is dropped. A decidedAt of 0 means no shortcut;
    // no join can have index 0, since each join follows its operands.
    if (starts.size() != 1) {
        for (S& step : steps)
            step.decidedAt = 0;
    }
}

// Recognizes lists made only of leaf tests joined by AND and OR. A leaf is either an operand
// followed by IS [NOT] NULL, or two operands followed by a two-operand boolean operator. Any other
// step, such as arithmetic or a result operand, leaves m_tests empty, and Evaluate then uses the
// stack.
void ZdbPredicateInterpreter::PrepareTests()
{
    m_tests.clear();
    m_shape = Shape::ANY;
    const ZdbCodeType boolType = ZdbBoolOperator::StaticType();
    const ZdbCodeType resultType = ZdbOperandResult::StaticType();
    // A result operand holds a value made by an earlier operator, which a leaf test cannot
    // reproduce.
    const auto plain = [&](const Step& s) { return s.operand && !s.operand->IsA(resultType); };
    size_t values = 0;
    for (size_t i = 0; i < m_steps.size();) {
        Test test;
        const Step& s = m_steps[i];
        if (s.op && s.op->IsA(ZdbOp_AND::StaticType())) {
            test.kind = Test::AND;
            ++i;
        } else if (s.op && s.op->IsA(ZdbOp_OR::StaticType())) {
            test.kind = Test::OR;
            ++i;
        } else if (plain(s) && i + 1 < m_steps.size() && m_steps[i + 1].op &&
                   m_steps[i + 1].op->IsA(ZdbOp_ISNULL::StaticType())) {
            // The IsA check above also matches ZdbOp_ISNOTNULL, which derives from ZdbOp_ISNULL.
            test.op = static_cast<const ZdbBoolOperator*>(m_steps[i + 1].op);
            test.left = s.operand;
            i += 2;
        } else if (plain(s) && i + 2 < m_steps.size() && plain(m_steps[i + 1]) &&
                   m_steps[i + 2].op && m_steps[i + 2].op->IsA(boolType) &&
                   m_steps[i + 2].op->RequestedOperands() == 2) {
            test.op = static_cast<const ZdbBoolOperator*>(m_steps[i + 2].op);
            test.left = s.operand;
            test.right = m_steps[i + 1].operand;
            // A comparison with a constant gets its right-hand number made once. numberColumn and
            // textColumn let Run read the column's number or text in place for those types.
            if (test.op->IsA(ZdbOp_COMPARE::StaticType()) &&
                test.right->IsA(ZdbOperandConst::StaticType()) && test.right->Value()) {
                test.kind = Test::COMPARE_CONSTANT;
                test.constant = test.right->Value();
                test.constantNull = test.constant->IsNull();
                test.comparedAs = test.left->ValueType();
                test.number = ZdbOp_COMPARE::RightNumber(*test.constant, test.comparedAs);
                const ZdbDatabaseType t = test.comparedAs;
                test.numberColumn = test.left->IsA(ZdbOperandAttr::StaticType()) &&
                                    (t == ZDB_TYPE_DECIMAL || t == ZDB_TYPE_NUMERIC ||
                                     t == ZDB_TYPE_INTEGER || t == ZDB_TYPE_DOUBLE);
                test.textColumn = test.left->IsA(ZdbOperandAttr::StaticType()) &&
                                  (t == ZDB_TYPE_CHAR || t == ZDB_TYPE_VARCHAR) &&
                                  test.constant->GetType() == ZBX_STRING;
            }
            const ZdbDatabaseType lt = test.left->ValueType();
            // For LIKE or NOT LIKE of a text column against a text constant, the pattern is
            // compiled here once, with the operator's escape and character set.
            if (test.op->IsA(ZdbOp_LIKE::StaticType()) &&
                test.left->IsA(ZdbOperandAttr::StaticType()) &&
                (lt == ZDB_TYPE_CHAR || lt == ZDB_TYPE_VARCHAR) &&
                test.right->IsA(ZdbOperandConst::StaticType()) && test.right->Value() &&
                test.right->Value()->GetType() == ZBX_STRING) {
                test.likeText = true;
                test.notLike = test.op->IsA(ZdbOp_NOTLIKE::StaticType());
                const auto* like = static_cast<const ZdbOp_LIKE*>(test.op);
                test.like = std::make_shared<const ZdbLikePattern>(
                    test.right->Value()->Data().aString, like->Escape(), like->GetCharSet());
            }
            i += 3;
        } else {
            m_tests.clear();
            return;
        }
        // The joins take two values; a well-formed list ends with one.
        if (test.kind == Test::AND || test.kind == Test::OR) {
            // For "x AND y", values goes 1, 2, then 1; a join that arrives with fewer than two
            // values gives up the tests.
            if (values < 2) {
                m_tests.clear();
                return;
            }
            --values;
        } else {
            ++values;
        }
        m_tests.push_back(test);
    }
    if (values != 1) {
        m_tests.clear();
        return;
    }
    // The same shortcut marks as for steps, with each join taking two truths.
    FindShortcuts(
        m_tests,
        [](const Test& t) { return t.kind == Test::AND || t.kind == Test::OR ? size_t(2) : 0; },
        [](const Test& t) { return t.kind == Test::AND  ? 1
                                   : t.kind == Test::OR ? 2
                                                        : 0; });
    m_truths.reserve(m_tests.size());
    const auto leaf = [](const Test& t) { return t.kind != Test::AND && t.kind != Test::OR; };
    // Shape ONE is a single test; shapes AND and OR are two leaves under one join. EvaluateTests
    // runs these shapes without the truth stack.
    if (m_tests.size() == 1)
        m_shape = Shape::ONE;
    else if (m_tests.size() == 3 && leaf(m_tests[0]) && leaf(m_tests[1]))
        m_shape = m_tests[2].kind == Test::AND ? Shape::AND : Shape::OR;
}

// Returns what the test's operator would push for its operands, taking faster paths when the
// column can be read in place.
bool ZdbPredicateInterpreter::Run(const Test& test) const
{
    if (test.likeText) {
        std::string_view text;
        bool isNull = false;
        // A NULL column makes LIKE false and NOT LIKE true, just as ZdbOp_NOTLIKE answers by
        // negating ZdbOp_LIKE. When the text cannot be read in place, the operator runs instead.
        if (static_cast<const ZdbOperandAttr*>(test.left)->Text(text, isNull)) {
            const bool like = !isNull && test.like->Matches(text);
            return test.notLike ? !like : like;
        }
    }
    if (test.kind != Test::COMPARE_CONSTANT)
        return test.op->Operate(test.left, test.right);
    // ZdbOp_COMPARE::Operate with the constant's number made once, and a
    // number column's number read without making its value.
    const auto* compare = static_cast<const ZdbOp_COMPARE*>(test.op);
    double number = 0;
    bool isNull = false;
    // A NULL on either side makes the comparison false.
    if (test.numberColumn && static_cast<const ZdbOperandAttr*>(test.left)->Number(number, isNull))
        return !isNull && !test.constantNull && compare->DecideNumber(number, test.number);
    std::string_view text;
    if (test.textColumn && static_cast<const ZdbOperandAttr*>(test.left)->Text(text, isNull))
        return !isNull && compare->DecideText(text, test.constant->Data().aString);
    const ZdbVariable* l = test.left->Value();
    // A left operand without a value satisfies the comparison, as ZdbOp_COMPARE::Operate also
    // answers.
    if (!l)
        return true;
    if (l->IsNull() || test.constantNull)
        return false;
    return compare->Decide(*l, test.comparedAs, *test.constant, test.number);
}

// The fixed shapes use && and ||, so the second test runs only when the first leaves the answer
// open.
bool ZdbPredicateInterpreter::EvaluateTests()
{
    switch (m_shape) {
    case Shape::ONE: return Run(m_tests[0]);
    case Shape::AND: return Run(m_tests[0]) && Run(m_tests[1]);
    case Shape::OR: return Run(m_tests[0]) || Run(m_tests[1]);
    case Shape::ANY: break;
    }
    // General case: m_truths is a stack of 0/1 truths. A join pops the right truth and overwrites
    // the left one with the combined value.
    m_truths.clear();
    for (size_t i = 0; i < m_tests.size(); ++i) {
        const Test& test = m_tests[i];
        if (test.kind == Test::AND || test.kind == Test::OR) {
            const bool right = m_truths.back() != 0;
            m_truths.pop_back();
            const bool left = m_truths.back() != 0;
            m_truths.back() = test.kind == Test::AND ? (left && right) : (left || right);
        } else {
            m_truths.push_back(Run(test) ? 1 : 0);
        }
        if (test.decidedAt && (m_truths.back() != 0) == test.decidesWhen)
            i = test.decidedAt; // the AND/OR's value is the left side's
    }
    QK_ASSERT(m_truths.size() == 1, "ZdbPredicateInterpreter::EvaluateTests",
              "a well-formed list leaves one value");
    return m_truths.back() != 0;
}

// An empty list, meaning no WHERE clause, accepts every row.
bool ZdbPredicateInterpreter::Evaluate(const ZdbCodeList& list)
{
    if (list.Empty())
        return true;
    QK_ASSERT(Count() == 0, "ZdbPredicateInterpreter::Evaluate",
              "the stack is empty between evaluations");
    Clear();
    Prepare(list);
    if (!m_tests.empty())
        return EvaluateTests();
    for (size_t i = 0; i < m_steps.size(); ++i) {
        const Step& step = m_steps[i];
        if (step.operand)
            Push(step.operand);
        else
            step.op->Exec(*this);
        // After the step that ends a join's left operand, the value on top may decide the join
        // alone. In that case the left value is replaced by a BIT result, and the right operand
        // and the join itself are skipped.
        if (step.decidedAt) {
            // AND with a false left side is false, OR with a true one true,
            // whatever the right side holds (as ZdbOp_AND/ZdbOp_OR answer).
            const ZdbOperand* left = Top();
            const ZdbVariable* v = left ? left->Value() : nullptr;
            const bool value = v && v->GetBool();
            if (value == step.decidesWhen) {
                Pop();
                PushResult(ZDB_TYPE_BIT).Value()->PutBool(value);
                i = step.decidedAt;
            }
        }
    }
    // A list that did not leave exactly one value gives false. Clear keeps the stack empty for the
    // next call.
    const bool wellFormed = Count() == 1;
    const Item top = Pop();
    const ZdbVariable* v = top.operand ? top.operand->Value() : nullptr;
    const bool result = wellFormed && v && v->GetBool();
    Clear();
    return result;
}

} // namespace qk
