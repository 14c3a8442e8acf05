// ZdbFILEKeptRows: the kept rows of a sorted result.
//
// Invariants: every row's bytes lie in m_bytes; when keeping has stopped,
// no row is held (a result is delivered either wholly from kept bytes or
// wholly from the file).
#include "dbengine/drivers/file/ZdbFILEKeptRows.h"

#include <algorithm>

namespace qk {

void ZdbFILEKeptRows::Reset()
{
    m_bytes.clear();
    m_rows.clear();
    m_keeping = true;
}

void ZdbFILEKeptRows::Keep(uint32_t record, std::string_view bytes)
{
    if (!m_keeping)
        return;
    if (bytes.empty() || bytes.size() > MAX_BYTES - m_bytes.size()) {
        // Nothing to keep, or too much: the rows come from the file.
        m_keeping = false;
        m_bytes.clear();
        m_bytes.shrink_to_fit();
        m_rows.clear();
        m_rows.shrink_to_fit();
        return;
    }
    m_rows.push_back(Row{record, uint32_t(bytes.size()), m_bytes.size()});
    m_bytes.append(bytes);
}

void ZdbFILEKeptRows::Finish()
{
    const auto byRecord = [](const Row& a, const Row& b) { return a.record < b.record; };
    if (!std::is_sorted(m_rows.begin(), m_rows.end(), byRecord))
        std::stable_sort(m_rows.begin(), m_rows.end(), byRecord);
}

bool ZdbFILEKeptRows::Find(uint32_t record, std::string_view& bytes) const
{
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), record,
                                     [](const Row& r, uint32_t n) { return r.record < n; });
    if (it == m_rows.end() || it->record != record)
        return false;
    bytes = std::string_view(m_bytes).substr(it->offset, it->length);
    return true;
}

} // namespace qk
