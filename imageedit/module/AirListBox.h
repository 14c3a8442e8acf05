// AirListBox: the airbrush intensity (low, medium, high) in a toolbox.
// Choosing an entry runs .AirIntensity with its position.
#pragma once

#include "platform/ui/ListBox.h"

namespace qk {
class ZfxPoolItem;
}

namespace zim {

class AirListBox : public qk::ListBox {
public:
    explicit AirListBox(qk::Window* parent);
    ~AirListBox() override;

    // Selects the entry of the item's value (an unknown value: the middle
    // one), or nothing without an item.
    void Update(const qk::ZfxPoolItem* item);
    // The chosen entry runs .AirIntensity.
    void Select();

private:
    long SelectHdl(qk::ListBox* box);
    bool m_updating = false;
};

} // namespace zim
