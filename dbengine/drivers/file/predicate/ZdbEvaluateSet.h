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
        aRecords.push_back(record);
        bSorted = false;
    }
    // Sorts and removes duplicates; done once after filling.
    void Finish()
    {
        if (bSorted)
            return;
        std::sort(aRecords.begin(), aRecords.end());
        aRecords.erase(std::unique(aRecords.begin(), aRecords.end()), aRecords.end());
        bSorted = true;
    }
    [[nodiscard]] bool Contains(uint32_t record) const
    {
        return std::binary_search(aRecords.begin(), aRecords.end(), record);
    }
    // Keeps only the records `other` holds as well. Both must be finished.
    void IntersectWith(const ZdbEvaluateSet& other)
    {
        std::vector<uint32_t> out;
        std::set_intersection(aRecords.begin(), aRecords.end(), other.aRecords.begin(),
                              other.aRecords.end(), std::back_inserter(out));
        aRecords.swap(out);
    }
    [[nodiscard]] size_t Count() const { return aRecords.size(); }
    // Ascending record numbers once finished.
    [[nodiscard]] const std::vector<uint32_t>& Records() const { return aRecords; }

private:
    std::vector<uint32_t> aRecords;
    bool bSorted = true;
};

} // namespace qk
