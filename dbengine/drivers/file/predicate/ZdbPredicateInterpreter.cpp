// ZdbPredicateInterpreter: runs postfix WHERE code on its stack.
//
// Invariant: the stack is empty between evaluations.
#include "dbengine/drivers/file/predicate/ZdbPredicateInterpreter.h"

#include "dbengine/drivers/file/predicate/ZdbOperand.h"
#include "dbengine/drivers/file/predicate/ZdbOperator.h"
#include "platform/tools/Assert.h"

namespace qk {

bool ZdbPredicateInterpreter::Evaluate(const ZdbCodeList& list)
{
    if (list.Empty())
        return true;
    QK_ASSERT(Count() == 0, "ZdbPredicateInterpreter::Evaluate",
              "the stack is empty between evaluations");
    Clear();
    const ZdbCodeType operandType = ZdbOperand::StaticType();
    for (size_t i = 0; i < list.Count(); ++i) {
        ZdbCode* item = list.Get(i);
        if (item->IsA(operandType))
            Push(static_cast<ZdbOperand*>(item));
        else
            static_cast<ZdbOperator*>(item)->Exec(*this);
    }
    const bool wellFormed = Count() == 1;
    Item top = Pop();
    const ZdbVariable* v = top.operand ? top.operand->Value() : nullptr;
    const bool result = wellFormed && v && v->GetBool();
    Clear();
    return result;
}

} // namespace qk
