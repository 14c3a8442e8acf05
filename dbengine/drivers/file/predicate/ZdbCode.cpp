// ZdbCode: the root item and the code list.
//
// Invariant: a code list owns its items for its whole life.
#include "dbengine/drivers/file/predicate/ZdbCode.h"

#include <atomic>

namespace qk {

ZdbCode::~ZdbCode() = default;

ZdbCodeType ZdbCode::StaticType()
{
    static const char TAG = 0;
    return &TAG;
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
