// ZfxControllerItem: registration with the bindings.
#include "platform/framework/ZfxControllerItem.h"

#include "platform/framework/ZfxBindings.h"

namespace qk {

ZfxControllerItem::ZfxControllerItem(uint16_t slot, ZfxBindings& bindings)
    : m_slot(slot), m_bindings(bindings)
{
    // Registered for the item's whole life; the destructor releases it from the same bindings, so
    // the bindings must outlive the item.
    m_bindings.Register(*this);
}

ZfxControllerItem::~ZfxControllerItem()
{
    m_bindings.Release(*this);
}

void ZfxControllerItem::StateChanged(uint16_t, uint16_t, const ZfxPoolItem*) {}

} // namespace qk
