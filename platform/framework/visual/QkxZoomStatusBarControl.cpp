// QkxZoomStatusBarControl: the percentage of a zoom item as the field text.
#include "platform/framework/visual/QkxZoomStatusBarControl.h"

#include "platform/framework/QkxZoomItem.h"
#include "platform/framework/ZfxModule.h"
#include "platform/ui/StatusBar.h"

namespace qk {

// Factory with the signature the module registration expects; it makes one control per status bar
// slot.
std::unique_ptr<ZfxStatusBarControl>
QkxZoomStatusBarControl::CreateImpl(uint16_t slot, StatusBar& bar, ZfxBindings& bindings)
{
    return std::make_unique<QkxZoomStatusBarControl>(slot, bar, bindings);
}

void QkxZoomStatusBarControl::RegisterControl(uint16_t slot, ZfxModule& module)
{
    // The registration binds this factory to the slot and to the QkxZoomItem type the slot
    // delivers.
    module.RegisterStatusBarControl({&CreateImpl, &QkxZoomItem::TYPE, slot});
}

void QkxZoomStatusBarControl::StateChanged(uint16_t slot, uint16_t state, const ZfxPoolItem* item)
{
    // Only a set item of the right type shows text; any other state clears the field. For example,
    // a value of 150 shows "150%".
    const auto* zoom = state == ZFX_ITEM_SET ? ZfxItemCast<QkxZoomItem>(item) : nullptr;
    GetStatusBar().SetItemText(slot,
                               zoom ? String(std::to_string(zoom->GetValue()) + "%") : String());
}

} // namespace qk
