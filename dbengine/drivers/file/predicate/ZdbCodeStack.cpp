// ZdbCodeStack: pushing and popping, with one reused result per depth.
//
// Invariant: the stack owns one result operand per depth it has reached, and
// an item at depth d that is a result is m_results[d].
#include "dbengine/drivers/file/predicate/ZdbCodeStack.h"

#include "dbengine/drivers/file/predicate/ZdbOperand.h"

namespace qk {

ZdbCodeStack::ZdbCodeStack() = default;

ZdbCodeStack::~ZdbCodeStack() = default;

ZdbOperandResult& ZdbCodeStack::PushResult(ZdbDatabaseType type)
{
    const size_t depth = m_items.size();
    if (m_results.size() <= depth)
        m_results.resize(depth + 1);
    if (!m_results[depth])
        m_results[depth] = std::make_unique<ZdbOperandResult>(type);
    ZdbOperandResult& result = *m_results[depth];
    result.SetValueType(type);
    m_items.push_back(Item{&result});
    return result;
}

ZdbCodeStack::Item ZdbCodeStack::Pop()
{
    if (m_items.empty())
        return Item{};
    const Item top = m_items.back();
    m_items.pop_back();
    return top;
}

} // namespace qk
