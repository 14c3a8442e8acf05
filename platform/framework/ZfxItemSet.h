// ZfxItemSet: items and item states for ranges of which ids: command
// arguments, the states a state function reports, dialog values.
//
// A set made with ranges holds only ids within them (ids beyond the pool's
// own range are fine, such as slot ids); an open set (made without ranges)
// takes any id. Items are owned copies.
#pragma once

#include "platform/framework/ZfxItemPool.h"
#include "platform/framework/ZfxPoolItem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qk {

class ZfxItemSet {
public:
    using Range = ZfxItemPool::Range;

    // The pool's id ranges (frozen, or as they are now).
    explicit ZfxItemSet(ZfxItemPool& pool);
    ZfxItemSet(ZfxItemPool& pool, uint16_t firstWhich, uint16_t lastWhich);
    // Ranges as pairs of first and last id, e.g. {{30203, 30208}, {10179, 10179}}.
    ZfxItemSet(ZfxItemPool* pool, std::vector<Range> ranges);
    // An open set (no ranges) over `pool`, which may be null.
    [[nodiscard]] static ZfxItemSet Open(ZfxItemPool* pool);

    ZfxItemSet(const ZfxItemSet& other);
    ZfxItemSet& operator=(const ZfxItemSet& other);
    ZfxItemSet(ZfxItemSet&&) noexcept = default;
    ZfxItemSet& operator=(ZfxItemSet&&) noexcept = default;
    ~ZfxItemSet();

    [[nodiscard]] ZfxItemPool* GetPool() const { return m_pool; }
    [[nodiscard]] const std::vector<Range>& GetRanges() const { return m_ranges; }
    [[nodiscard]] bool IsOpen() const { return m_open; }
    [[nodiscard]] bool IsInRanges(uint16_t which) const;

    // Puts a copy of `item` under its which id (or `which`); null when the id
    // lies outside the set's ranges. The stored item is returned.
    const ZfxPoolItem* Put(const ZfxPoolItem& item);
    const ZfxPoolItem* Put(const ZfxPoolItem& item, uint16_t which);
    const ZfxPoolItem* Put(std::unique_ptr<ZfxPoolItem> item);
    // Copies the items and states of `other` that fit into this set.
    void Put(const ZfxItemSet& other);

    // Marks the id disabled (its item, if any, goes).
    void DisableItem(uint16_t which);
    // Marks the id as having several values (its item, if any, goes).
    void InvalidateItem(uint16_t which);
    // Forgets item and state of `which`, or of every id with 0; the count
    // of ids cleared.
    uint16_t ClearItem(uint16_t which = 0);

    // The state of `which` (ZFX_ITEM_...): SET with an item, DISABLED,
    // DONTCARE, DEFAULT for an id of the ranges without anything, UNKNOWN
    // outside them. `item` (if given) gets the set item or null.
    [[nodiscard]] uint16_t GetItemState(uint16_t which, const ZfxPoolItem** item = nullptr) const;
    // The set's own item for `which`, or null.
    [[nodiscard]] const ZfxPoolItem* GetItem(uint16_t which) const;
    template <class T> [[nodiscard]] const T* GetItem(uint16_t which) const
    {
        return ZfxItemCast<T>(GetItem(which));
    }
    // The set's item, else the pool's default, else an empty void item.
    [[nodiscard]] const ZfxPoolItem& Get(uint16_t which) const;

    // Ids with an item of their own.
    [[nodiscard]] uint16_t Count() const;
    // Every id of the ranges in ascending order (for an open set: the ids
    // that have an item or a state).
    [[nodiscard]] std::vector<uint16_t> GetWhichIds() const;
    // Ids that have an item or a state, ascending.
    [[nodiscard]] std::vector<uint16_t> GetUsedWhichIds() const;

private:
    ZfxItemSet(ZfxItemPool* pool, std::vector<Range> ranges, bool open);
    struct Entry {
        std::unique_ptr<ZfxPoolItem> item; // null for a bare state
        uint16_t state = ZFX_ITEM_SET;
    };

    ZfxItemPool* m_pool; // borrowed
    std::vector<Range> m_ranges;
    bool m_open;
    std::map<uint16_t, Entry> m_entries;
};

} // namespace qk
