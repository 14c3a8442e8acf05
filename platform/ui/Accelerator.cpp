// Accelerator: item table and firing.
#include "platform/ui/Accelerator.h"

#include "platform/resources/ResTypes.h"

namespace qk {

// Each resource entry becomes one item, in resource order.
Accelerator::Accelerator(const ResAccelerator& res)
{
    for (const ResAccelEntry& e : res.entries)
        InsertItem(e.id, KeyCode(e.GetFullCode()));
}

void Accelerator::InsertItem(uint16_t itemId, KeyCode key)
{
    m_items.push_back({itemId, key});
}

// A linear search where the first item with this id wins; an unknown id answers a default KeyCode.
KeyCode Accelerator::GetKeyCode(uint16_t itemId) const
{
    for (const Item& i : m_items)
        if (i.id == itemId)
            return i.key;
    return {};
}

bool Accelerator::Fire(KeyCode key)
{
    for (const Item& i : m_items)
        if (i.key == key) {
            // Set before the handler runs, so it can read the item through GetCurItemId and
            // GetCurKeyCode.
            m_curId = i.id;
            m_curKey = key;
            CallHdl(m_select, this);
            return true;
        }
    return false;
}

} // namespace qk
