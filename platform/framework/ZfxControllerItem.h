// ZfxControllerItem: something that shows the state of one slot (a menu
// entry, a toolbox button, a status-bar field): bound to the bindings while
// it lives, told every state change.
#pragma once

#include <cstdint>

namespace qk {

class ZfxBindings;
class ZfxPoolItem;

class ZfxControllerItem {
public:
    ZfxControllerItem(uint16_t slot, ZfxBindings& bindings);
    virtual ~ZfxControllerItem();
    ZfxControllerItem(const ZfxControllerItem&) = delete;
    ZfxControllerItem& operator=(const ZfxControllerItem&) = delete;

    [[nodiscard]] uint16_t GetId() const { return m_slot; }
    [[nodiscard]] ZfxBindings& GetBindings() const { return m_bindings; }
    // The last state delivered (ZFX_ITEM_UNKNOWN before the first).
    [[nodiscard]] uint16_t GetLastState() const { return m_lastState; }

    // `state` is ZFX_ITEM_...; `item` is the value for ZFX_ITEM_SET (borrowed
    // for the call), else null. The default does nothing.
    virtual void StateChanged(uint16_t slot, uint16_t state, const ZfxPoolItem* item);

private:
    friend class ZfxBindings;
    uint16_t m_slot;
    ZfxBindings& m_bindings;
    uint16_t m_lastState = 0;
};

} // namespace qk
