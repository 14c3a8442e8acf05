// ZdbKeySet: an ordered list of record numbers that a file cursor walks
// instead of reading the whole table, with a flag telling whether it holds
// every record of the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qk {

class ZdbEvaluateSet;

// Record number meaning "no (further) record".
inline constexpr uint32_t ZDB_NO_RECORD = 0xFFFFFFFFu;

class ZdbKeySet {
public:
    static constexpr size_t NOT_FOUND = static_cast<size_t>(-1);

    ZdbKeySet() = default;
    // The records of an evaluation set, ascending; not complete.
    explicit ZdbKeySet(const ZdbEvaluateSet& set);

    void Append(uint32_t record) { m_records.push_back(record); }
    void InsertFront(uint32_t record) { m_records.insert(m_records.begin(), record); }
    void Reserve(size_t n) { m_records.reserve(n); }
    [[nodiscard]] size_t Count() const { return m_records.size(); }
    [[nodiscard]] bool Empty() const { return m_records.empty(); }
    // Record at `i`; ZDB_NO_RECORD past the end.
    [[nodiscard]] uint32_t At(size_t i) const
    {
        return i < m_records.size() ? m_records[i] : ZDB_NO_RECORD;
    }
    [[nodiscard]] size_t Find(uint32_t record) const;
    void RemoveAt(size_t i);
    void Reverse();

    [[nodiscard]] bool IsComplete() const { return m_complete; }
    void SetComplete(bool b) { m_complete = b; }

private:
    std::vector<uint32_t> m_records;
    bool m_complete = false;
};

} // namespace qk
