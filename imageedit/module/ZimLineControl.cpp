// ZimLineControl: the field and its state.
#include "imageedit/module/ZimLineControl.h"

#include "platform/framework/ZfxPoolItem.h"

namespace zim {

using namespace qk;

ZimLineControl::ZimLineControl(uint16_t slot, ToolBox& box, ZfxBindings& bindings, uint16_t which)
    : ZfxToolBoxControl(slot, box, bindings), m_which(which)
{
}

ZimLineControl::~ZimLineControl() = default;

// Builds the LineMetricField for this control's attribute and keeps a raw pointer to it, so that
// StateChanged can reach the field once the returned window belongs to its caller.
std::unique_ptr<Window> ZimLineControl::CreateItemWindow(Window* parent)
{
    auto field = std::make_unique<LineMetricField>(parent, GetId(), m_which);
    m_field = field.get();
    return field;
}

void ZimLineControl::StateChanged(uint16_t, uint16_t state, const ZfxPoolItem* item)
{
    // StateChanged can arrive before CreateItemWindow has run, and with no field yet there is
    // nothing to update.
    if (!m_field)
        return;
    if (state == ZFX_ITEM_DISABLED) {
        m_field->Disable();
        m_field->SetEmptyFieldValue();
        return;
    }
    m_field->Enable();
    // Only ZFX_ITEM_SET passes the item along; any other enabled state hands null to Update.
    m_field->Update(state == ZFX_ITEM_SET ? item : nullptr);
}

} // namespace zim
