// ZdbCode: the root item, the value stack and the code list.
//
// Invariants: a code list owns its items for its whole life; the stack owns
// one result operand per depth it has reached, and an item at depth d that
// is a result is m_results[d].
#include "dbengine/drivers/file/predicate/ZdbCode.h"

#include "dbengine/drivers/file/predicate/ZdbOperand.h"

#include <atomic>

namespace qk {

ZdbCode::~ZdbCode() = default;

ZdbCodeType ZdbCode::StaticType()
{
    static const char TAG = 0;
    return &TAG;
}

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

ZdbCodeList::~ZdbCodeList() = default;

uint64_t ZdbCodeList::NextGeneration()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

ZdbCode* ZdbCodeList::Append(std::unique_ptr<ZdbCode> item)
{
    m_items.push_back(std::move(item));
    m_generation = NextGeneration();
    return m_items.back().get();
}

} // namespace qk
