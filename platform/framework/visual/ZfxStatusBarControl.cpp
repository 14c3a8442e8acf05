// ZfxStatusBarControl: text fields and the double click.
#include "platform/framework/visual/ZfxStatusBarControl.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxStringItem.h"
#include "platform/ui/MouseEvent.h"
#include "platform/ui/StatusBar.h"

namespace qk {

// Keeps only a reference, so the bar must outlive the control; ZfxStatusBar clears its controls
// first in its destructor.
ZfxStatusBarControl::ZfxStatusBarControl(uint16_t slot, StatusBar& bar, ZfxBindings& bindings)
    : ZfxControllerItem(slot, bindings), m_bar(bar)
{
}

ZfxStatusBarControl::~ZfxStatusBarControl() = default;

std::unique_ptr<ZfxStatusBarControl> ZfxStatusBarControl::CreateImpl(uint16_t slot, StatusBar& bar,
                                                                     ZfxBindings& bindings)
{
    return std::make_unique<ZfxStatusBarControl>(slot, bar, bindings);
}

void ZfxStatusBarControl::StateChanged(uint16_t slot, uint16_t state, const ZfxPoolItem* item)
{
    // Only a set string item shows text; any other state or item type empties the field.
    const auto* text = state == ZFX_ITEM_SET ? ZfxItemCast<ZfxStringItem>(item) : nullptr;
    m_bar.SetItemText(slot, text ? text->GetValue() : String());
}

void ZfxStatusBarControl::Paint(const UserDrawEvent&) {}

void ZfxStatusBarControl::Click(const MouseEvent& event)
{
    // Only a double click runs the slot, queued asynchronously through the dispatcher.
    if (event.GetClicks() == 2)
        if (ZfxApplication* app = ZfxApplication::Get())
            app->GetDispatcher()->Execute(GetId(), ZFX_CALLMODE_ASYNCHRON);
}

} // namespace qk
