// ZfxItemPool: defaults and id ranges of a pool chain.
//
// Invariants:
//  1. m_master and m_secondary mirror each other: a.m_secondary == &b exactly
//     when b.m_master == &a.
//  2. The ranges of a chain do not overlap.
//  3. Every static default in m_defaults sits at its own which id.
#include "platform/framework/ZfxItemPool.h"

#include "platform/tools/Assert.h"

namespace qk {

// The range is inclusive, so firstWhich 100 and lastWhich 104 cover five ids; static defaults,
// when given, go through SetDefaults, and a refused list leaves the pool without any.
ZfxItemPool::ZfxItemPool(String name, uint16_t firstWhich, uint16_t lastWhich,
                         const ZfxItemInfo* infos, const std::vector<ZfxPoolItem*>* defaults)
    : m_name(std::move(name)), m_first(firstWhich), m_last(lastWhich), m_infos(infos)
{
    // Which id 0 is kept out of every pool, as item sets never treat 0 as a member of their
    // ranges.
    QK_ASSERT(firstWhich <= lastWhich && firstWhich > 0, "ZfxItemPool",
              "a pool covers at least one which id above 0");
    if (defaults)
        SetDefaults(defaults);
}

// Unlinking both neighbours keeps invariant 1 and leaves no pointer to this pool behind; the
// secondary becomes the top of what remains of its chain.
ZfxItemPool::~ZfxItemPool()
{
    if (m_master)
        m_master->m_secondary = nullptr;
    if (m_secondary)
        m_secondary->m_master = nullptr;
}

bool ZfxItemPool::IsInChain(uint16_t which) const
{
    return PoolOf(which) != nullptr;
}

// Walks from this pool down through the secondaries and returns the first pool whose own range
// holds the id; pools above this one are never asked.
const ZfxItemPool* ZfxItemPool::PoolOf(uint16_t which) const
{
    for (const ZfxItemPool* p = this; p; p = p->m_secondary)
        if (p->IsInRange(which))
            return p;
    return nullptr;
}

// A null list is accepted and drops the static defaults. For range 100..104 the list needs five
// entries, the one at index 2 having which id 102; every check runs before anything changes.
bool ZfxItemPool::SetDefaults(const std::vector<ZfxPoolItem*>* defaults)
{
    if (defaults) {
        if (defaults->size() != size_t(m_last - m_first) + 1)
            return false;
        for (size_t i = 0; i < defaults->size(); ++i)
            if (!(*defaults)[i] || (*defaults)[i]->Which() != m_first + i)
                return false;
    }
    m_defaults = defaults;
    return true;
}

// PoolOf is const, hence the const_cast; the copy lands in the pool of the chain that owns the id
// and replaces any earlier pool default there.
bool ZfxItemPool::SetPoolDefaultItem(const ZfxPoolItem& item)
{
    ZfxItemPool* pool = const_cast<ZfxItemPool*>(PoolOf(item.Which()));
    if (!pool)
        return false;
    pool->m_poolDefaults[item.Which()] = item.Clone();
    return true;
}

void ZfxItemPool::ResetPoolDefaultItem(uint16_t which)
{
    if (ZfxItemPool* pool = const_cast<ZfxItemPool*>(PoolOf(which)))
        pool->m_poolDefaults.erase(which);
}

// Only the owning pool is asked: its pool default wins, else its static default.
const ZfxPoolItem* ZfxItemPool::GetDefaultItem(uint16_t which) const
{
    const ZfxItemPool* pool = PoolOf(which);
    if (!pool)
        return nullptr;
    if (auto it = pool->m_poolDefaults.find(which); it != pool->m_poolDefaults.end())
        return it->second.get();
    return pool->GetStaticDefaultItem(which);
}

const ZfxPoolItem* ZfxItemPool::GetStaticDefaultItem(uint16_t which) const
{
    const ZfxItemPool* pool = PoolOf(which);
    if (!pool || !pool->m_defaults)
        return nullptr;
    // PoolOf keeps which inside the pool's range and SetDefaults made the list one item per id, so
    // the index is in bounds, e.g. which 102 in 100..104 gives index 2.
    const ZfxPoolItem* item = (*pool->m_defaults)[which - pool->m_first];
    QK_ASSERT(item && item->Which() == which, "ZfxItemPool::GetStaticDefaultItem",
              "static defaults sit at their which id (3)");
    return item;
}

bool ZfxItemPool::SetSecondaryPool(ZfxItemPool* pool)
{
    // A frozen pool cannot change its secondary, and a pool cannot hang below itself.
    if (m_frozen || pool == this)
        return false;
    if (pool) {
        if (pool->m_master || pool->m_frozen)
            return false;
        // The chain keeps the pools from its top down to this one; the
        // current secondary and those below it leave.
        const ZfxItemPool* top = this;
        while (top->m_master)
            top = top->m_master;
        // Each pool from the top down to this one is tested against every range of the new pool's
        // chain; inclusive ranges overlap when each starts no later than the other ends, so 10..20
        // and 20..30 clash while 10..20 and 21..30 do not.
        for (const ZfxItemPool* p = top;; p = p->m_secondary) {
            for (const Range& theirs : pool->GetIdRanges())
                if (p->m_first <= theirs.second && theirs.first <= p->m_last)
                    return false;
            if (p == this)
                break;
        }
    }
    // The old secondary is cut loose first so it no longer points up at this pool.
    if (m_secondary)
        m_secondary->m_master = nullptr;
    m_secondary = pool;
    if (pool)
        pool->m_master = this;
    CheckInvariants();
    return true;
}

// Walks up to the top, then tests every pair down the chain; compiles to nothing without
// QK_ENABLE_ASSERTS.
void ZfxItemPool::CheckInvariants() const
{
#ifdef QK_ENABLE_ASSERTS
    const ZfxItemPool* top = this;
    while (top->m_master) {
        QK_ASSERT(top->m_master->m_secondary == top, "ZfxItemPool",
                  "master and secondary point at each other (1)");
        top = top->m_master;
    }
    for (const ZfxItemPool* p = top; p; p = p->m_secondary) {
        QK_ASSERT(!p->m_secondary || p->m_secondary->m_master == p, "ZfxItemPool",
                  "master and secondary point at each other (1)");
        for (const ZfxItemPool* q = p->m_secondary; q; q = q->m_secondary)
            QK_ASSERT(p->m_last < q->m_first || q->m_last < p->m_first, "ZfxItemPool",
                      "the ranges of a chain do not overlap (2)");
    }
#endif
}

void ZfxItemPool::FreezeIdRanges()
{
    // The snapshot is kept only in this pool, while each pool from here down is marked frozen,
    // which stops SetSecondaryPool on all of them.
    m_frozenRanges = GetIdRanges();
    for (ZfxItemPool* p = this; p; p = p->m_secondary)
        p->m_frozen = true;
}

std::vector<ZfxItemPool::Range> ZfxItemPool::GetIdRanges() const
{
    // A frozen pool without a snapshot of its own, such as a secondary frozen through its master,
    // still walks its chain.
    if (m_frozen && !m_frozenRanges.empty())
        return m_frozenRanges;
    std::vector<Range> ranges;
    for (const ZfxItemPool* p = this; p; p = p->m_secondary)
        ranges.emplace_back(p->m_first, p->m_last);
    return ranges;
}

// Returns the first which id, in chain order and ascending within a pool, whose info names this
// slot; pools without infos are skipped and an unmatched slot comes back unchanged.
uint16_t ZfxItemPool::GetWhich(uint16_t slot) const
{
    for (const ZfxItemPool* p = this; p; p = p->m_secondary) {
        if (!p->m_infos)
            continue;
        for (uint16_t w = p->m_first; w <= p->m_last; ++w) {
            if (p->m_infos[w - p->m_first].nSlotId == slot)
                return w;
            // Stops w from wrapping to 0 when a range ends at 0xFFFF, which would otherwise loop
            // forever.
            if (w == 0xFFFF)
                break;
        }
    }
    return slot;
}

uint16_t ZfxItemPool::GetSlotId(uint16_t which) const
{
    const ZfxItemPool* pool = PoolOf(which);
    // An nSlotId of 0 means the which id is its own slot id, so which is returned then as well.
    if (pool && pool->m_infos && pool->m_infos[which - pool->m_first].nSlotId != 0)
        return pool->m_infos[which - pool->m_first].nSlotId;
    return which;
}

} // namespace qk
