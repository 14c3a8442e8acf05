// ZfxBindings: keeps the controls bound to slots in step with the slots'
// states. Invalidated slots are asked again from the event loop (or at once
// by Update); a state function is called once for all bound, invalidated
// slots on its ring.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

namespace qk {

class ZfxApplication;
class ZfxControllerItem;

class ZfxBindings {
public:
    explicit ZfxBindings(ZfxApplication& app);
    ~ZfxBindings();
    ZfxBindings(const ZfxBindings&) = delete;
    ZfxBindings& operator=(const ZfxBindings&) = delete;

    void Register(ZfxControllerItem& item);
    void Release(ZfxControllerItem& item);
    [[nodiscard]] bool IsBound(uint16_t slot) const;

    // Marks slot states as out of date; an update follows from the event loop.
    void Invalidate(uint16_t slot);
    void Invalidate(std::initializer_list<uint16_t> slotIds);
    void InvalidateAll();
    [[nodiscard]] bool IsDirty(uint16_t slot) const { return m_dirty.count(slot) != 0; }

    // Asks the states of the invalidated bound slots now.
    void Update();
    // Asks the state of `slot` now (invalidated or not).
    void Update(uint16_t slot);

    // State functions called so far (each call may answer several slots).
    [[nodiscard]] uint64_t GetStateCallCount() const { return m_stateCalls; }

private:
    void ScheduleUpdate();
    void Deliver(uint16_t slot, uint16_t state, const class ZfxPoolItem* item);

    ZfxApplication& m_app;
    std::multimap<uint16_t, ZfxControllerItem*> m_items; // borrowed; items release themselves
    std::set<uint16_t> m_dirty;
    bool m_updatePosted = false;
    bool m_updating = false;
    uint64_t m_stateCalls = 0;
};

} // namespace qk
