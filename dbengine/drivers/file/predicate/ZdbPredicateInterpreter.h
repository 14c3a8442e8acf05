// ZdbPredicateInterpreter: evaluates compiled WHERE code on a value stack for
// the values currently bound to its operands.
#pragma once

#include "dbengine/drivers/file/predicate/ZdbCode.h"
#include "dbengine/drivers/file/predicate/ZdbCodeStack.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class ZdbBoolOperator;
class ZdbLikePattern;
class ZdbOp_COMPARE;
class ZdbOperator;
class ZdbVariable;

class ZdbPredicateInterpreter : public ZdbCodeStack {
public:
    // The truth of `list`; an empty list is true. A list that does not
    // leave exactly one value is false.
    bool Evaluate(const ZdbCodeList& list);

private:
    // One item of the list, told apart once: an operand or an operator.
    // A step that ends the left side of an AND (OR) knows that operator's
    // step: when its value is false (true), the right side cannot change
    // the result and evaluation goes on after the operator.
    struct Step {
        ZdbOperand* operand = nullptr;
        const ZdbOperator* op = nullptr;
        size_t decidedAt = 0;     // the AND/OR step, 0 = none
        bool decidesWhen = false; // the left value that decides it
    };
    // A list made only of tests of operands ("column op constant", LIKE,
    // IS NULL) joined by AND and OR runs as truth values without the value
    // stack: each test is one step calling its operator directly, and a
    // comparison with a constant has the constant's number made once.
    struct Test {
        enum Kind : uint8_t { LEAF, COMPARE_CONSTANT, AND, OR };
        Kind kind = LEAF;
        const ZdbBoolOperator* op = nullptr;
        const ZdbOperand* left = nullptr;
        const ZdbOperand* right = nullptr; // null for the NULL tests
        const ZdbVariable* constant = nullptr;
        bool constantNull = false; // the constant is NULL (it never changes)
        double number = 0;         // COMPARE_CONSTANT: the constant as compared
        ZdbDatabaseType comparedAs = ZDB_TYPE_OTHER;
        // COMPARE_CONSTANT on a number column: its number may be read
        // straight from the record (ZdbOperandAttr::Number).
        bool numberColumn = false;
        // ... on a text column with a text constant: the column's bytes may
        // be compared straight from the record (ZdbOperandAttr::Text).
        bool textColumn = false;
        // LEAF: [NOT] LIKE on a text column with a text constant pattern,
        // matched on the column's bytes in place.
        bool likeText = false;
        bool notLike = false;
        // ... its pattern, compiled once (the constant never changes).
        std::shared_ptr<const ZdbLikePattern> like;
        size_t decidedAt = 0;
        bool decidesWhen = false;
    };
    // m_steps (and m_tests when the list allows) for `list` as it is now.
    void Prepare(const ZdbCodeList& list)
    {
        if (m_preparedFor != &list || m_preparedGeneration != list.Generation())
            PrepareAnew(list);
    }
    void PrepareAnew(const ZdbCodeList& list);
    // Sets the AND/OR shortcuts of `steps` when the list is well formed;
    // `take(step)` is the number of values a step takes (0 for a value)
    // and `join(step)` 1 for AND, 2 for OR, 0 otherwise.
    template <class S, class Take, class Join>
    static void FindShortcuts(std::vector<S>& steps, Take take, Join join);
    // m_tests from m_steps; empty when some step does not fit.
    void PrepareTests();
    bool EvaluateTests();
    [[nodiscard]] bool Run(const Test& test) const;

    std::vector<Step> m_steps;
    std::vector<Test> m_tests;
    // The usual shapes of m_tests, run without the truth stack: one test,
    // or two joined by AND or OR.
    enum class Shape : uint8_t { ANY, ONE, AND, OR };
    Shape m_shape = Shape::ANY;
    std::vector<uint8_t> m_truths; // the truth value stack of EvaluateTests
    const ZdbCodeList* m_preparedFor = nullptr;
    uint64_t m_preparedGeneration = 0;
};

} // namespace qk
