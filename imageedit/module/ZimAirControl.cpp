// ZimAirControl: the list and its state.
#include "imageedit/module/ZimAirControl.h"

#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxModule.h"

namespace zim {

using namespace qk;

ZimAirControl::~ZimAirControl() = default;

void ZimAirControl::RegisterControl(uint16_t slot, ZfxModule& module)
{
    // Registers CreateImpl as the factory for this slot, with ZfxUInt16Item as the state type it
    // takes.
    module.RegisterToolBoxControl({&CreateImpl, &ZfxUInt16Item::TYPE, slot});
}

std::unique_ptr<ZfxToolBoxControl> ZimAirControl::CreateImpl(uint16_t slot, ToolBox& box,
                                                             ZfxBindings& bindings)
{
    return std::make_unique<ZimAirControl>(slot, box, bindings);
}

std::unique_ptr<Window> ZimAirControl::CreateItemWindow(Window* parent)
{
    auto list = std::make_unique<AirListBox>(parent);
    // A raw pointer is kept before ownership passes to the caller; StateChanged and GetList work
    // through it.
    m_list = list.get();
    return list;
}

void ZimAirControl::StateChanged(uint16_t, uint16_t state, const ZfxPoolItem* item)
{
    // States that arrive before the list window exists are dropped.
    if (!m_list)
        return;
    if (state == ZFX_ITEM_DISABLED) {
        m_list->Disable();
        return;
    }
    m_list->Enable();
    // Only a set state passes the item on. Any other enabled state hands null, which leaves the
    // list with no selection.
    m_list->Update(state == ZFX_ITEM_SET ? item : nullptr);
}

} // namespace zim
