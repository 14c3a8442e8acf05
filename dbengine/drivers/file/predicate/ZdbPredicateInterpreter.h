// ZdbPredicateInterpreter: evaluates compiled WHERE code on a value stack for
// the values currently bound to its operands.
#pragma once

#include "dbengine/drivers/file/predicate/ZdbCode.h"

#include <cstdint>
#include <vector>

namespace qk {

class ZdbOperator;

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
    // m_steps for `list` as it is now.
    void Prepare(const ZdbCodeList& list);
    // Sets the AND/OR shortcuts of m_steps when the list is well formed.
    void FindShortcuts();

    std::vector<Step> m_steps;
    const ZdbCodeList* m_preparedFor = nullptr;
    uint64_t m_preparedGeneration = 0;
};

} // namespace qk
