// ZfxBindings: invalidation, ring-wise state queries and delivery.
// Invariant: m_dirty holds only slots with at least one bound item.
#include "platform/framework/ZfxBindings.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxControllerItem.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxEventQueue.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxShell.h"
#include "platform/framework/ZfxSlot.h"

namespace qk {

ZfxBindings::ZfxBindings(ZfxApplication& app) : m_app(app) {}

ZfxBindings::~ZfxBindings() = default;

void ZfxBindings::Register(ZfxControllerItem& item)
{
    // The multimap lets several items share a slot; invalidating the slot gives the new item a
    // state on the next round.
    m_items.emplace(item.GetId(), &item);
    Invalidate(item.GetId());
}

void ZfxBindings::Release(ZfxControllerItem& item)
{
    // Only one entry for this item is erased; the slot leaves m_dirty once no item is bound, which
    // keeps the invariant.
    auto [first, last] = m_items.equal_range(item.GetId());
    for (auto it = first; it != last; ++it)
        if (it->second == &item) {
            m_items.erase(it);
            break;
        }
    if (!IsBound(item.GetId()))
        m_dirty.erase(item.GetId());
}

bool ZfxBindings::IsBound(uint16_t slot) const
{
    return m_items.count(slot) != 0;
}

void ZfxBindings::Invalidate(uint16_t slot)
{
    // Unbound slots are never marked, which keeps the invariant.
    if (!IsBound(slot))
        return;
    m_dirty.insert(slot);
    ScheduleUpdate();
}

void ZfxBindings::Invalidate(std::initializer_list<uint16_t> slotIds)
{
    for (uint16_t s : slotIds)
        Invalidate(s);
}

void ZfxBindings::InvalidateAll()
{
    for (const auto& [slot, item] : m_items)
        m_dirty.insert(slot);
    if (!m_dirty.empty())
        ScheduleUpdate();
}

void ZfxBindings::ScheduleUpdate()
{
    // At most one update is posted at a time; a failed Post leaves the flag false, so the next
    // invalidation tries again.
    if (m_updatePosted)
        return;
    m_updatePosted = m_app.GetEventQueue().Post([this] {
        // The flag is cleared before Update, so invalidations during the round can post a new
        // update.
        m_updatePosted = false;
        Update();
    });
}

void ZfxBindings::Update(uint16_t slot)
{
    if (!IsBound(slot))
        return;
    m_dirty.insert(slot);
    // The whole dirty set is answered, not only `slot`.
    Update();
}

void ZfxBindings::Update()
{
    if (m_updating)
        return; // a state function invalidated something: the next round gets it
    m_updating = true;
    std::set<uint16_t> dirty;
    // Invalidations made during the round land in the fresh m_dirty and are rescheduled at the
    // end.
    dirty.swap(m_dirty);
    std::set<uint16_t> done;
    ZfxDispatcher& dispatcher = *m_app.GetDispatcher();
    for (uint16_t slot : dirty) {
        if (done.count(slot))
            continue;
        ZfxShell* shell = nullptr;
        const ZfxSlot* record = nullptr;
        // No server gives ZFX_ITEM_DISABLED; a server with no state function gives
        // ZFX_ITEM_DEFAULT.
        if (!dispatcher.FindServer(slot, &shell, &record)) {
            done.insert(slot);
            Deliver(slot, ZFX_ITEM_DISABLED, nullptr);
            continue;
        }
        if (!record->fnState) {
            done.insert(slot);
            Deliver(slot, ZFX_ITEM_DEFAULT, nullptr);
            continue;
        }
        // The invalidated slots on the record's ring that the same shell
        // serves with the same record are asked in one call.
        std::vector<uint16_t> group{slot};
        // The ring is walked until it returns to the start record or reaches null; for example,
        // dirty slots A and B on one ring, served by the same shell and record, give a single
        // CallState and add one to m_stateCalls.
        for (const ZfxSlot* r = record->pNextSlot; r && r != record; r = r->pNextSlot) {
            ZfxShell* other = nullptr;
            const ZfxSlot* otherRecord = nullptr;
            if (dirty.count(r->nSlotId) && !done.count(r->nSlotId) &&
                dispatcher.FindServer(r->nSlotId, &other, &otherRecord) && other == shell &&
                otherRecord == r)
                group.push_back(r->nSlotId);
        }
        std::vector<ZfxItemSet::Range> ranges;
        for (uint16_t id : group)
            ranges.emplace_back(id, id);
        // The set holds one single-id range per grouped slot, over the serving shell's pool.
        ZfxItemSet state(shell->GetPool(), std::move(ranges));
        ++m_stateCalls;
        shell->CallState(*record, state);
        for (uint16_t id : group) {
            done.insert(id);
            const ZfxPoolItem* item = nullptr;
            const uint16_t st = state.GetItemState(id, &item);
            Deliver(id, st, item);
        }
    }
    m_updating = false;
    // Slots invalidated while the round ran get a new round.
    if (!m_dirty.empty())
        ScheduleUpdate();
}

void ZfxBindings::Deliver(uint16_t slot, uint16_t state, const ZfxPoolItem* item)
{
    // An item may release itself or others while it is told: ask the map
    // again for every item.
    std::vector<ZfxControllerItem*> items;
    // The snapshot is taken because StateChanged may change m_items.
    auto [first, last] = m_items.equal_range(slot);
    for (auto it = first; it != last; ++it)
        items.push_back(it->second);
    for (ZfxControllerItem* ci : items) {
        bool stillBound = false;
        auto [f, l] = m_items.equal_range(slot);
        for (auto it = f; it != l && !stillBound; ++it)
            stillBound = it->second == ci;
        if (!stillBound)
            continue;
        // m_lastState is set before StateChanged, so the item already sees the new state inside
        // the call.
        ci->m_lastState = state;
        ci->StateChanged(slot, state, item);
    }
}

} // namespace qk
