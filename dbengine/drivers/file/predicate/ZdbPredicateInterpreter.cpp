// ZdbPredicateInterpreter: runs postfix WHERE code on its stack.
//
// Invariants: the stack is empty between evaluations; m_steps mirror the
// items of m_preparedFor as of m_preparedGeneration.
#include "dbengine/drivers/file/predicate/ZdbPredicateInterpreter.h"

#include "dbengine/drivers/file/predicate/ZdbOperand.h"
#include "dbengine/drivers/file/predicate/ZdbOperator.h"
#include "platform/tools/Assert.h"

namespace qk {

void ZdbPredicateInterpreter::Prepare(const ZdbCodeList& list)
{
    if (m_preparedFor == &list && m_preparedGeneration == list.Generation())
        return;
    m_steps.clear();
    const ZdbCodeType operandType = ZdbOperand::StaticType();
    for (size_t i = 0; i < list.Count(); ++i) {
        ZdbCode* item = list.Get(i);
        if (item->IsA(operandType))
            m_steps.push_back(Step{static_cast<ZdbOperand*>(item), nullptr});
        else
            m_steps.push_back(Step{nullptr, static_cast<const ZdbOperator*>(item)});
    }
    FindShortcuts();
    m_preparedFor = &list;
    m_preparedGeneration = list.Generation();
}

void ZdbPredicateInterpreter::FindShortcuts()
{
    // Replays the stack with the step at which each value's subtree starts;
    // the right operand of an AND/OR starts right after its left one ends.
    std::vector<size_t> starts;
    for (size_t i = 0; i < m_steps.size(); ++i) {
        const Step& step = m_steps[i];
        if (step.operand) {
            starts.push_back(i);
            continue;
        }
        const size_t n = size_t(step.op->RequestedOperands());
        if (starts.size() < n)
            return; // not well formed: no shortcuts
        const size_t rightStart = starts.back();
        const size_t start = starts[starts.size() - n];
        starts.resize(starts.size() - n);
        starts.push_back(start);
        const bool isAnd = step.op->IsA(ZdbOp_AND::StaticType());
        if (n == 2 && rightStart > 0 && (isAnd || step.op->IsA(ZdbOp_OR::StaticType()))) {
            m_steps[rightStart - 1].decidedAt = i;
            m_steps[rightStart - 1].decidesWhen = !isAnd;
        }
    }
    if (starts.size() != 1) {
        for (Step& step : m_steps)
            step.decidedAt = 0;
    }
}

bool ZdbPredicateInterpreter::Evaluate(const ZdbCodeList& list)
{
    if (list.Empty())
        return true;
    QK_ASSERT(Count() == 0, "ZdbPredicateInterpreter::Evaluate",
              "the stack is empty between evaluations");
    Clear();
    Prepare(list);
    for (size_t i = 0; i < m_steps.size(); ++i) {
        const Step& step = m_steps[i];
        if (step.operand)
            Push(step.operand);
        else
            step.op->Exec(*this);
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
    const bool wellFormed = Count() == 1;
    const Item top = Pop();
    const ZdbVariable* v = top.operand ? top.operand->Value() : nullptr;
    const bool result = wellFormed && v && v->GetBool();
    Clear();
    return result;
}

} // namespace qk
