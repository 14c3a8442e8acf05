// QkxModifyControl: a bool item as "*" or nothing.
#include "platform/framework/visual/QkxModifyControl.h"

#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxModule.h"
#include "platform/ui/StatusBar.h"

namespace qk {

std::unique_ptr<ZfxStatusBarControl> QkxModifyControl::CreateImpl(uint16_t slot, StatusBar& bar,
                                                                  ZfxBindings& bindings)
{
    return std::make_unique<QkxModifyControl>(slot, bar, bindings);
}

void QkxModifyControl::RegisterControl(uint16_t slot, ZfxModule& module)
{
    // Registered for ZfxBoolItem states, the item type StateChanged casts to.
    module.RegisterStatusBarControl({&CreateImpl, &ZfxBoolItem::TYPE, slot});
}

void QkxModifyControl::StateChanged(uint16_t slot, uint16_t state, const ZfxPoolItem* item)
{
    const auto* modified = state == ZFX_ITEM_SET ? ZfxItemCast<ZfxBoolItem>(item) : nullptr;
    // Only a set bool item whose value is true shows "*"; any other state or item clears the
    // field, so a disabled or unknown state shows nothing.
    GetStatusBar().SetItemText(slot, String(modified && modified->GetValue() ? "*" : ""));
}

} // namespace qk
