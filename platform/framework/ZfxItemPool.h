// ZfxItemPool: the which-id range of a component's items with their
// defaults; a secondary pool answers for the ids beyond this pool's range.
//
// Defaults: each which id of the range has a static default (a borrowed
// array the owner keeps alive while the pool uses it, one item per id in id
// order) and may get a pool default of its own (owned), which wins. Once
// FreezeIdRanges ran, the ranges of the pool chain are fixed: no secondary
// pool can be added or removed, and item sets made without ranges take them.
#pragma once

#include "platform/framework/ZfxPoolItem.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qk {

// Per which id: the slot id the item belongs to (0: the which id is the
// slot id) and flags.
struct ZfxItemInfo {
    uint16_t nSlotId;
    uint16_t nFlags;
};

class ZfxItemPool {
public:
    using Range = std::pair<uint16_t, uint16_t>; // first, last (inclusive)

    // `infos` (borrowed, one per which id, may be null) and `defaults`
    // (borrowed, see SetDefaults; may be null).
    ZfxItemPool(String name, uint16_t firstWhich, uint16_t lastWhich,
                const ZfxItemInfo* infos = nullptr,
                const std::vector<ZfxPoolItem*>* defaults = nullptr);
    ~ZfxItemPool();
    ZfxItemPool(const ZfxItemPool&) = delete;
    ZfxItemPool& operator=(const ZfxItemPool&) = delete;

    [[nodiscard]] const String& GetName() const { return m_name; }
    [[nodiscard]] uint16_t GetFirstWhich() const { return m_first; }
    [[nodiscard]] uint16_t GetLastWhich() const { return m_last; }
    // Within this pool's own range.
    [[nodiscard]] bool IsInRange(uint16_t which) const
    {
        return which >= m_first && which <= m_last;
    }
    // Within the range of this pool or of a secondary pool.
    [[nodiscard]] bool IsInChain(uint16_t which) const;

    // Installs the static defaults: one item per which id of the range, the
    // item's which id equal to its place. A list of another length or with a
    // misplaced item is refused (false) and the previous defaults stay.
    bool SetDefaults(const std::vector<ZfxPoolItem*>* defaults);
    // A pool default for the item's which id (copied), which replaces the
    // static default; false outside the chain.
    bool SetPoolDefaultItem(const ZfxPoolItem& item);
    void ResetPoolDefaultItem(uint16_t which);
    // The default of `which`: pool default, else static default, asked
    // along the secondary pools; null when none has one.
    [[nodiscard]] const ZfxPoolItem* GetDefaultItem(uint16_t which) const;
    [[nodiscard]] const ZfxPoolItem* GetStaticDefaultItem(uint16_t which) const;

    // Hangs `pool` (borrowed; null detaches) below this one; refused once
    // the ranges are frozen, for a pool that already hangs below another, or
    // when its chain's ranges overlap those of any pool from the top of this
    // chain down to this one.
    bool SetSecondaryPool(ZfxItemPool* pool);
    [[nodiscard]] ZfxItemPool* GetSecondaryPool() const { return m_secondary; }
    [[nodiscard]] ZfxItemPool* GetMasterPool() const { return m_master; }

    void FreezeIdRanges();
    [[nodiscard]] bool IsFrozen() const { return m_frozen; }
    // The ranges of this pool and its secondaries, in chain order: frozen,
    // or as they are now.
    [[nodiscard]] std::vector<Range> GetIdRanges() const;

    // Slot id <-> which id through the item infos; ids without an info map
    // to themselves.
    [[nodiscard]] uint16_t GetWhich(uint16_t slot) const;
    [[nodiscard]] uint16_t GetSlotId(uint16_t which) const;

private:
    [[nodiscard]] const ZfxItemPool* PoolOf(uint16_t which) const;
    // Checks the invariants listed in the source over this pool's chain
    // (debug and sanitizer builds).
    void CheckInvariants() const;

    String m_name;
    uint16_t m_first;
    uint16_t m_last;
    const ZfxItemInfo* m_infos;
    const std::vector<ZfxPoolItem*>* m_defaults = nullptr;
    std::map<uint16_t, std::unique_ptr<ZfxPoolItem>> m_poolDefaults;
    ZfxItemPool* m_secondary = nullptr;
    ZfxItemPool* m_master = nullptr;
    bool m_frozen = false;
    std::vector<Range> m_frozenRanges;
};

} // namespace qk
