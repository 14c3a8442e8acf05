// ZdbEvaluateSet: the record numbers an index found for one comparison,
// kept sorted and free of duplicates.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qk {

class ZdbEvaluateSet {
public:
    void Insert(uint32_t record)
    {
        m_records.push_back(record);
        m_sorted = false;
    }
    // Sorts and removes duplicates; done once after filling.
    void Finish()
    {
        if (m_sorted)
            return;
        std::sort(m_records.begin(), m_records.end());
        m_records.erase(std::unique(m_records.begin(), m_records.end()), m_records.end());
        m_sorted = true;
    }
    [[nodiscard]] bool Contains(uint32_t record) const
    {
        return std::binary_search(m_records.begin(), m_records.end(), record);
    }
    // Keeps only the records `other` holds as well. Both must be finished.
    void IntersectWith(const ZdbEvaluateSet& other)
    {
        std::vector<uint32_t> out;
        std::set_intersection(m_records.begin(), m_records.end(), other.m_records.begin(),
                              other.m_records.end(), std::back_inserter(out));
        m_records.swap(out);
    }
    // Adds the records `other` holds. Both must be finished.
    void UniteWith(const ZdbEvaluateSet& other)
    {
        std::vector<uint32_t> out;
        out.reserve(m_records.size() + other.m_records.size());
        std::set_union(m_records.begin(), m_records.end(), other.m_records.begin(),
                       other.m_records.end(), std::back_inserter(out));
        m_records.swap(out);
    }
    [[nodiscard]] size_t Count() const { return m_records.size(); }
    // Ascending record numbers once finished.
    [[nodiscard]] const std::vector<uint32_t>& Records() const { return m_records; }

private:
    std::vector<uint32_t> m_records;
    bool m_sorted = true;
};

} // namespace qk
