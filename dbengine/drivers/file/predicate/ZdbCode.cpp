// ZdbCode: the root item, the value stack and the code list.
//
// Invariants: a code list owns its items for its whole life; the stack owns
// only the results operators pushed, and releases each when it is popped.
#include "dbengine/drivers/file/predicate/ZdbCode.h"

#include "dbengine/drivers/file/predicate/ZdbOperand.h"

namespace qk {

ZdbCode::~ZdbCode() = default;

ZdbCodeType ZdbCode::StaticType()
{
    static const char TAG = 0;
    return &TAG;
}

void ZdbCodeStack::PushOwned(std::unique_ptr<ZdbOperand> result)
{
    ZdbOperand* p = result.get();
    m_items.push_back(Item{p, std::move(result)});
}

ZdbCodeStack::Item ZdbCodeStack::Pop()
{
    if (m_items.empty())
        return Item{};
    Item top = std::move(m_items.back());
    m_items.pop_back();
    return top;
}

ZdbCodeList::~ZdbCodeList() = default;

ZdbCode* ZdbCodeList::Append(std::unique_ptr<ZdbCode> item)
{
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

} // namespace qk
