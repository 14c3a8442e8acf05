// ZfxShell: slot execution and state on one shell.
#include "platform/framework/ZfxShell.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxBindings.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxRequest.h"

namespace qk {

ZFX_IMPL_ROOT_TYPE(ZfxShell);

// The application is told about the dying shell so that it can drop any reference to it.
ZfxShell::~ZfxShell()
{
    if (ZfxApplication* app = ZfxApplication::Get())
        app->ShellDying(*this);
}

// The base shell has no commands and no undo manager; derived shells override these.
const ZfxInterface* ZfxShell::GetInterface() const
{
    return nullptr;
}

ZfxUndoManager* ZfxShell::GetUndoManager()
{
    return nullptr;
}

void ZfxShell::Invalidate(uint16_t slot)
{
    ZfxApplication* app = ZfxApplication::Get();
    if (!app)
        return;
    // A non-zero id invalidates only that slot. With 0, the loop walks this interface and each of
    // its parents and invalidates the id of every record they hold.
    if (slot) {
        app->GetBindings().Invalidate(slot);
        return;
    }
    for (const ZfxInterface* i = GetInterface(); i; i = i->GetParent())
        for (uint16_t n = 0; n < i->Count(); ++n)
            app->GetBindings().Invalidate((*i)[n].nSlotId);
}

void ZfxShell::CallState(const ZfxSlot& slot, ZfxItemSet& set)
{
    if (slot.fnState)
        slot.fnState(this, set);
}

void ZfxShell::CallExec(const ZfxSlot& slot, ZfxRequest& request)
{
    if (slot.fnExec)
        slot.fnExec(this, request);
}

// Without a caller's set, a local set covering only `slotId` receives the state. A caller's set
// that does not cover `slotId` yields ZFX_ITEM_UNKNOWN before the state function is ever called.
uint16_t ZfxShell::GetSlotState(uint16_t slotId, ZfxItemSet* state)
{
    const ZfxInterface* iface = GetInterface();
    const ZfxSlot* slot = iface ? iface->GetSlot(slotId) : nullptr;
    if (!slot)
        return ZFX_ITEM_UNKNOWN;
    ZfxItemSet own(GetPool(), {{slotId, slotId}});
    ZfxItemSet& set = state ? *state : own;
    if (state && !state->IsInRanges(slotId))
        return ZFX_ITEM_UNKNOWN;
    CallState(*slot, set);
    return set.GetItemState(slotId);
}

bool ZfxShell::ExecuteSlot(ZfxRequest& request)
{
    const ZfxInterface* iface = GetInterface();
    const ZfxSlot* slot = iface ? iface->GetSlot(request.GetSlot()) : nullptr;
    // The state is checked with a fresh local set, and only ZFX_ITEM_DISABLED blocks execution;
    // READONLY or DONTCARE still run.
    if (!slot || GetSlotState(request.GetSlot()) == ZFX_ITEM_DISABLED)
        return false;
    CallExec(*slot, request);
    return true;
}

} // namespace qk

namespace qk {

// Do-nothing handlers that let a slot record name a function instead of leaving it null.
void ZfxStubEmptyExec(ZfxShell*, ZfxRequest&) {}

void ZfxStubEmptyState(ZfxShell*, ZfxItemSet&) {}

} // namespace qk
