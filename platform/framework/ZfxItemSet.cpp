// ZfxItemSet: items and states by which id.
//
// Invariants:
//  1. Every entry's id lies within the ranges (or the set is open).
//  2. An entry in state SET has an item whose which id is the entry's id;
//     entries in other states have none.
#include "platform/framework/ZfxItemSet.h"

#include "platform/framework/ZfxVoidItem.h"
#include "platform/tools/Assert.h"

#include <algorithm>

namespace qk {

// Reversed pairs are swapped, so {20, 10} is stored as {10, 20}.
ZfxItemSet::ZfxItemSet(ZfxItemPool* pool, std::vector<Range> ranges, bool open)
    : m_pool(pool), m_ranges(std::move(ranges)), m_open(open)
{
    for (Range& r : m_ranges)
        if (r.first > r.second)
            std::swap(r.first, r.second);
}

ZfxItemSet::ZfxItemSet(ZfxItemPool& pool) : ZfxItemSet(&pool, pool.GetIdRanges(), false) {}

ZfxItemSet::ZfxItemSet(ZfxItemPool& pool, uint16_t firstWhich, uint16_t lastWhich)
    : ZfxItemSet(&pool, {{firstWhich, lastWhich}}, false)
{
}

ZfxItemSet::ZfxItemSet(ZfxItemPool* pool, std::vector<Range> ranges)
    : ZfxItemSet(pool, std::move(ranges), false)
{
}

ZfxItemSet ZfxItemSet::Open(ZfxItemPool* pool)
{
    // An empty range list with the open flag: IsInRanges then accepts every nonzero id.
    return ZfxItemSet(pool, {}, true);
}

// Items are cloned, so the copy owns its items; bare states are copied as they are.
ZfxItemSet::ZfxItemSet(const ZfxItemSet& other)
    : m_pool(other.m_pool), m_ranges(other.m_ranges), m_open(other.m_open)
{
    for (const auto& [which, e] : other.m_entries)
        m_entries[which] = Entry{e.item ? e.item->Clone() : nullptr, e.state};
}

// Building the full copy first and then moving it in leaves this set untouched if cloning throws.
ZfxItemSet& ZfxItemSet::operator=(const ZfxItemSet& other)
{
    if (this != &other) {
        ZfxItemSet copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ZfxItemSet::~ZfxItemSet() = default;

bool ZfxItemSet::IsInRanges(uint16_t which) const
{
    // Id 0 is never in range, even in an open set; ClearItem uses 0 to mean every id.
    if (which == 0)
        return false;
    if (m_open)
        return true;
    return std::any_of(m_ranges.begin(), m_ranges.end(),
                       [which](const Range& r) { return which >= r.first && which <= r.second; });
}

const ZfxPoolItem* ZfxItemSet::Put(const ZfxPoolItem& item)
{
    return Put(item.Clone());
}

const ZfxPoolItem* ZfxItemSet::Put(const ZfxPoolItem& item, uint16_t which)
{
    // The clone is retagged before the range check, so it is the new id that must fit.
    std::unique_ptr<ZfxPoolItem> copy = item.Clone();
    copy->SetWhich(which);
    return Put(std::move(copy));
}

const ZfxPoolItem* ZfxItemSet::Put(std::unique_ptr<ZfxPoolItem> item)
{
    // A refused item is destroyed on return; an existing entry for the id, whatever its state, is
    // replaced.
    if (!item || !IsInRanges(item->Which()))
        return nullptr;
    Entry& e = m_entries[item->Which()];
    e.item = std::move(item);
    e.state = ZFX_ITEM_SET;
    return e.item.get();
}

void ZfxItemSet::Put(const ZfxItemSet& other)
{
    for (const auto& [which, e] : other.m_entries) {
        // Entries outside this set's ranges are skipped; the rest, bare DISABLED or DONTCARE
        // states included, overwrite this set's entry for the same id, and other ids stay.
        if (!IsInRanges(which))
            continue;
        m_entries[which] = Entry{e.item ? e.item->Clone() : nullptr, e.state};
    }
}

void ZfxItemSet::DisableItem(uint16_t which)
{
    if (IsInRanges(which))
        m_entries[which] = Entry{nullptr, ZFX_ITEM_DISABLED};
}

void ZfxItemSet::InvalidateItem(uint16_t which)
{
    if (IsInRanges(which))
        m_entries[which] = Entry{nullptr, ZFX_ITEM_DONTCARE};
}

uint16_t ZfxItemSet::ClearItem(uint16_t which)
{
    // Id 0 clears everything and returns how many entries there were; otherwise the result is 1 or
    // 0.
    if (which == 0) {
        const auto n = uint16_t(m_entries.size());
        m_entries.clear();
        return n;
    }
    return uint16_t(m_entries.erase(which));
}

uint16_t ZfxItemSet::GetItemState(uint16_t which, const ZfxPoolItem** item) const
{
    if (item)
        *item = nullptr;
    auto it = m_entries.find(which);
    if (it != m_entries.end()) {
        QK_ASSERT(IsInRanges(which), "ZfxItemSet::GetItemState",
                  "every entry lies within the ranges (1)");
        QK_ASSERT((it->second.state == ZFX_ITEM_SET) == (it->second.item != nullptr) &&
                      (!it->second.item || it->second.item->Which() == which),
                  "ZfxItemSet::GetItemState", "only set entries hold an item, of their id (2)");
        if (item)
            *item = it->second.item.get();
        return it->second.state;
    }
    // With no entry, an id the set could hold reports DEFAULT and one outside it UNKNOWN.
    return IsInRanges(which) ? ZFX_ITEM_DEFAULT : ZFX_ITEM_UNKNOWN;
}

const ZfxPoolItem* ZfxItemSet::GetItem(uint16_t which) const
{
    auto it = m_entries.find(which);
    return it != m_entries.end() ? it->second.item.get() : nullptr;
}

// Falls back from the set's own item to the pool's default, then to one shared empty void item, so
// a reference is always returned.
const ZfxPoolItem& ZfxItemSet::Get(uint16_t which) const
{
    if (const ZfxPoolItem* item = GetItem(which))
        return *item;
    if (m_pool)
        if (const ZfxPoolItem* def = m_pool->GetDefaultItem(which))
            return *def;
    static const ZfxVoidItem EMPTY;
    return EMPTY;
}

uint16_t ZfxItemSet::Count() const
{
    // Only SET entries hold an item, so disabled and don't-care ids are not counted.
    return uint16_t(std::count_if(m_entries.begin(), m_entries.end(),
                                  [](const auto& e) { return e.second.item != nullptr; }));
}

std::vector<uint16_t> ZfxItemSet::GetWhichIds() const
{
    if (m_open)
        return GetUsedWhichIds();
    std::vector<uint16_t> ids;
    // The loop variable is 32-bit so a range ending at 0xFFFF stops instead of wrapping; id 0 is
    // left out.
    for (const Range& r : m_ranges)
        for (uint32_t w = r.first; w <= r.second; ++w)
            if (w != 0)
                ids.push_back(uint16_t(w));
    // Sorting and dropping repeats merges overlapping ranges, e.g. {{5, 7}, {6, 8}} yields 5, 6,
    // 7, 8.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::vector<uint16_t> ZfxItemSet::GetUsedWhichIds() const
{
    std::vector<uint16_t> ids;
    // The map keeps ids ascending, and bare states count as used along with items.
    for (const auto& [which, e] : m_entries)
        ids.push_back(which);
    return ids;
}

} // namespace qk
