// Accelerator: item table and firing.
#include "platform/ui/Accelerator.h"

#include "platform/resources/ResTypes.h"

namespace qk {

Accelerator::Accelerator(const ResAccelerator& res)
{
    for (const ResAccelEntry& e : res.entries)
        InsertItem(e.id, KeyCode(e.GetFullCode()));
}

void Accelerator::InsertItem(uint16_t itemId, KeyCode key)
{
    items_.push_back({itemId, key});
}

KeyCode Accelerator::GetKeyCode(uint16_t itemId) const
{
    for (const Item& i : items_)
        if (i.id == itemId)
            return i.key;
    return {};
}

bool Accelerator::Fire(KeyCode key)
{
    for (const Item& i : items_)
        if (i.key == key) {
            curId_ = i.id;
            curKey_ = key;
            CallHdl(select_, this);
            return true;
        }
    return false;
}

} // namespace qk
