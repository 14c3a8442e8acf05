// ZimAirControl: the toolbox list of the airbrush intensity.
#pragma once

#include "imageedit/module/AirListBox.h"

#include "platform/framework/visual/ZfxToolBoxControl.h"

namespace qk {
class ZfxModule;
}

namespace zim {

class ZimAirControl : public qk::ZfxToolBoxControl {
public:
    using ZfxToolBoxControl::ZfxToolBoxControl;
    ~ZimAirControl() override;

    static void RegisterControl(uint16_t slot, qk::ZfxModule& module);
    static std::unique_ptr<qk::ZfxToolBoxControl> CreateImpl(uint16_t slot, qk::ToolBox& box,
                                                             qk::ZfxBindings& bindings);
    std::unique_ptr<qk::Window> CreateItemWindow(qk::Window* parent) override;
    void StateChanged(uint16_t slot, uint16_t state, const qk::ZfxPoolItem* item) override;
    [[nodiscard]] AirListBox* GetList() const { return m_list; }

private:
    AirListBox* m_list = nullptr; // the item window, owned by the toolbox manager
};

} // namespace zim
