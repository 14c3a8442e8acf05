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
    m_preparedFor = &list;
    m_preparedGeneration = list.Generation();
}

bool ZdbPredicateInterpreter::Evaluate(const ZdbCodeList& list)
{
    if (list.Empty())
        return true;
    QK_ASSERT(Count() == 0, "ZdbPredicateInterpreter::Evaluate",
              "the stack is empty between evaluations");
    Clear();
    Prepare(list);
    for (const Step& step : m_steps) {
        if (step.operand)
            Push(step.operand);
        else
            step.op->Exec(*this);
    }
    const bool wellFormed = Count() == 1;
    const Item top = Pop();
    const ZdbVariable* v = top.operand ? top.operand->Value() : nullptr;
    const bool result = wellFormed && v && v->GetBool();
    Clear();
    return result;
}

} // namespace qk
