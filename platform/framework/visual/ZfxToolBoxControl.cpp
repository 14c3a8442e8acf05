// ZfxToolBoxControl: button state, execution and popups.
#include "platform/framework/visual/ZfxToolBoxControl.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/visual/ZfxPopupWindow.h"
#include "platform/ui/ToolBox.h"

namespace qk {

ZfxToolBoxControl::ZfxToolBoxControl(uint16_t slot, ToolBox& box, ZfxBindings& bindings)
    : ZfxControllerItem(slot, bindings), m_box(box)
{
}

ZfxToolBoxControl::~ZfxToolBoxControl() = default;

std::unique_ptr<ZfxToolBoxControl> ZfxToolBoxControl::CreateImpl(uint16_t slot, ToolBox& box,
                                                                 ZfxBindings& bindings)
{
    return std::make_unique<ZfxToolBoxControl>(slot, box, bindings);
}

void ZfxToolBoxControl::StateChanged(uint16_t slot, uint16_t state, const ZfxPoolItem* item)
{
    // Only ZFX_ITEM_DISABLED greys the button. Every other state leaves it enabled, whatever item
    // comes with it.
    m_box.EnableItem(slot, state != ZFX_ITEM_DISABLED);
    // The check mark changes only for a set state whose item casts to a bool item. Any other state
    // or item type keeps the button's current check.
    if (const auto* on = state == ZFX_ITEM_SET ? ZfxItemCast<ZfxBoolItem>(item) : nullptr)
        m_box.CheckItem(slot, on->GetValue());
}

std::unique_ptr<Window> ZfxToolBoxControl::CreateItemWindow(Window*)
{
    return nullptr;
}

std::unique_ptr<ZfxPopupWindow> ZfxToolBoxControl::CreatePopupWindow()
{
    return nullptr;
}

void ZfxToolBoxControl::Select(uint16_t)
{
    // A nonzero popup type means the press never runs the slot. If CreatePopupWindow returns null,
    // as the default does, the press does nothing at all.
    if (GetPopupWindowType() != 0) {
        if (std::unique_ptr<ZfxPopupWindow> popup = CreatePopupWindow()) {
            // The owner is set before popup mode starts, so the popup can reach this control and
            // report its closing through PopupClosed.
            popup->SetOwnerControl(this);
            popup->StartPopupMode(&m_box, 1);
            // Moving the popup into m_popup destroys any earlier popup still held there.
            SetPopupWindow(std::move(popup));
        }
        return;
    }
    // Without an application object the press is dropped. Otherwise the slot runs synchronously,
    // so its effects are visible as soon as Select returns.
    if (ZfxApplication* app = ZfxApplication::Get())
        app->GetDispatcher()->Execute(GetId(), ZFX_CALLMODE_SYNCHRON);
}

void ZfxToolBoxControl::SetPopupWindow(std::unique_ptr<ZfxPopupWindow> popup)
{
    // The control takes ownership; GetPopupWindow returns this popup until PopupClosed moves it
    // away.
    m_popup = std::move(popup);
}

// After this call GetPopupWindow returns null, but the closed popup lives on in m_closedPopup.
// Assigning that member destroys the popup closed before it.
void ZfxToolBoxControl::PopupClosed()
{
    // The popup may be running the code that closed it: it is kept until
    // the next one closes, or the control goes.
    m_closedPopup = std::move(m_popup);
}

} // namespace qk
