// ZdbKeySet: ordered record numbers.
#include "dbengine/drivers/file/ZdbKeySet.h"

#include "dbengine/drivers/file/predicate/ZdbEvaluateSet.h"

#include <algorithm>

namespace qk {

ZdbKeySet::ZdbKeySet(const ZdbEvaluateSet& set) : aRecords(set.Records()) {}

size_t ZdbKeySet::Find(uint32_t record) const
{
    const auto it = std::find(aRecords.begin(), aRecords.end(), record);
    return it == aRecords.end() ? NOT_FOUND : size_t(it - aRecords.begin());
}

void ZdbKeySet::RemoveAt(size_t i)
{
    if (i < aRecords.size())
        aRecords.erase(aRecords.begin() + static_cast<std::ptrdiff_t>(i));
}

void ZdbKeySet::Reverse()
{
    std::reverse(aRecords.begin(), aRecords.end());
}

} // namespace qk
