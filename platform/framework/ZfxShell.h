// ZfxShell: something the dispatcher can send commands to (application,
// module, document, view): its command interface, its item pool and its
// undo manager.
#pragma once

#include "platform/framework/ZfxType.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class ZfxInterface;
class ZfxItemPool;
class ZfxItemSet;
class ZfxPoolItem;
class ZfxRequest;
class ZfxUndoManager;
struct ZfxSlot;

class ZfxShell {
public:
    ZfxShell() = default;
    // Leaves the dispatcher's stack if it is on it.
    virtual ~ZfxShell();
    ZfxShell(const ZfxShell&) = delete;
    ZfxShell& operator=(const ZfxShell&) = delete;

    ZFX_DECL_ROOT_TYPE()

    // The shell's command interface; null for a shell without commands.
    [[nodiscard]] virtual const ZfxInterface* GetInterface() const;
    [[nodiscard]] virtual ZfxUndoManager* GetUndoManager();

    [[nodiscard]] const String& GetName() const { return m_name; }
    void SetName(String name) { m_name = std::move(name); }
    // The pool of the shell's items (borrowed); may be null.
    [[nodiscard]] ZfxItemPool* GetPool() const { return m_pool; }
    void SetPool(ZfxItemPool* pool) { m_pool = pool; }

    // Marks the state of `slot`, or with 0 of every slot of the interface
    // chain, as out of date in the application's bindings.
    void Invalidate(uint16_t slot = 0);

    // Runs `request` on this shell when its interface knows the slot and its
    // state does not disable it; false otherwise.
    bool ExecuteSlot(ZfxRequest& request);
    // The state of `slot` as this shell's state function reports it
    // (ZFX_ITEM_...); `state` (if given) receives the items it put.
    uint16_t GetSlotState(uint16_t slot, ZfxItemSet* state = nullptr);

    // Runs the slot's state function on `set`, or its exec function on the
    // request; used by the dispatcher with records from this shell's chain.
    void CallState(const ZfxSlot& slot, ZfxItemSet& set);
    void CallExec(const ZfxSlot& slot, ZfxRequest& request);

private:
    String m_name;
    ZfxItemPool* m_pool = nullptr;
};

} // namespace qk
