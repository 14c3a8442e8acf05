// ZdbKeySet: ordered record numbers.
#include "dbengine/drivers/file/ZdbKeySet.h"

#include "dbengine/drivers/file/predicate/ZdbEvaluateSet.h"

#include <algorithm>

namespace qk {

// Copies the evaluation set's record list, so its order is whatever Records() holds (ascending
// once Finish ran). Find scans the records linearly, RemoveAt ignores an index past the end, and
// Reverse flips the walking order in place.
ZdbKeySet::ZdbKeySet(const ZdbEvaluateSet& set) : m_records(set.Records()) {}

size_t ZdbKeySet::Find(uint32_t record) const
{
    const auto it = std::find(m_records.begin(), m_records.end(), record);
    return it == m_records.end() ? NOT_FOUND : size_t(it - m_records.begin());
}

void ZdbKeySet::RemoveAt(size_t i)
{
    if (i < m_records.size())
        m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(i));
}

void ZdbKeySet::Reverse()
{
    std::reverse(m_records.begin(), m_records.end());
}

} // namespace qk
