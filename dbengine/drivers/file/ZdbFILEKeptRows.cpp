// ZdbFILEKeptRows: the kept rows of a sorted result.
//
// Invariants: every row's bytes lie in one of m_blocks[0..m_current], whose
// memory never moves while rows are kept; m_capacity is the blocks' total
// size; when keeping has stopped, no row is held (a result is delivered
// either wholly from kept bytes or wholly from the file); m_inOrder, when not
// empty, holds the same rows as m_rows in the order Finish was given.
#include "dbengine/drivers/file/ZdbFILEKeptRows.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qk {

void ZdbFILEKeptRows::Reset()
{
    while (m_capacity > RETAIN_BYTES && !m_blocks.empty()) {
        m_capacity -= m_blocks.back().size;
        m_blocks.pop_back();
    }
    for (Block& block : m_blocks)
        block.used = 0;
    m_current = 0;
    m_total = 0;
    m_rows.clear();
    m_inOrder.clear();
    m_keeping = true;
}

void ZdbFILEKeptRows::Swap(ZdbFILEKeptRows& other) noexcept
{
    m_blocks.swap(other.m_blocks);
    std::swap(m_current, other.m_current);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_total, other.m_total);
    m_rows.swap(other.m_rows);
    m_inOrder.swap(other.m_inOrder);
    std::swap(m_keeping, other.m_keeping);
}

void ZdbFILEKeptRows::Drop()
{
    m_rows.clear();
    m_inOrder.clear();
    m_keeping = false;
}

void ZdbFILEKeptRows::Keep(uint32_t record, std::string_view bytes)
{
    if (!m_keeping)
        return;
    if (bytes.empty() || bytes.size() > MAX_BYTES - m_total) {
        // Nothing to keep, or too much: the rows come from the file.
        Reset();
        m_keeping = false;
        return;
    }
    // The next block with room (rows never span blocks), else a new one.
    while (!m_blocks.empty() &&
           m_blocks[m_current].size - m_blocks[m_current].used < bytes.size() &&
           m_current + 1 < m_blocks.size())
        ++m_current;
    if (m_blocks.empty() || m_blocks[m_current].size - m_blocks[m_current].used < bytes.size()) {
        Block block;
        block.size = std::max(BLOCK, bytes.size());
        block.data = std::make_unique_for_overwrite<char[]>(block.size);
        m_capacity += block.size;
        m_blocks.push_back(std::move(block));
        m_current = m_blocks.size() - 1;
    }
    Block& block = m_blocks[m_current];
    char* at = block.data.get() + block.used;
    std::memcpy(at, bytes.data(), bytes.size());
    block.used += bytes.size();
    m_total += bytes.size();
    m_rows.push_back(Row{record, uint32_t(bytes.size()), at});
}

void ZdbFILEKeptRows::Finish(const std::vector<uint32_t>* order)
{
    m_inOrder.clear();
    if (order && order->size() == m_rows.size()) {
        m_inOrder.resize(m_rows.size());
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_inOrder[i] = m_rows[(*order)[i]];
    }
    const auto byRecord = [](const Row& a, const Row& b) { return a.record < b.record; };
    if (!std::is_sorted(m_rows.begin(), m_rows.end(), byRecord))
        std::stable_sort(m_rows.begin(), m_rows.end(), byRecord);
}

bool ZdbFILEKeptRows::Find(uint32_t record, std::string_view& bytes, long position) const
{
    if (position >= 0 && size_t(position) < m_inOrder.size() &&
        m_inOrder[size_t(position)].record == record) {
        const Row& row = m_inOrder[size_t(position)];
        // The next row asked for is most likely the next one in order.
        if (size_t(position) + 1 < m_inOrder.size())
            __builtin_prefetch(m_inOrder[size_t(position) + 1].bytes);
        bytes = std::string_view(row.bytes, row.length);
        return true;
    }
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), record,
                                     [](const Row& r, uint32_t n) { return r.record < n; });
    if (it == m_rows.end() || it->record != record)
        return false;
    bytes = std::string_view(it->bytes, it->length);
    return true;
}

} // namespace qk
