// ZimTbxControl: a toolbox button that opens a floating sub-toolbox
// (zoom, effects, colour, picture and pixel brushes).
#pragma once

#include "platform/framework/visual/ZfxToolBoxControl.h"

namespace qk {
class ZfxModule;
}

namespace zim {

class ZimTbxControl : public qk::ZfxToolBoxControl {
public:
    using ZfxToolBoxControl::ZfxToolBoxControl;
    ~ZimTbxControl() override;

    static void RegisterControl(uint16_t slot, qk::ZfxModule& module);
    static std::unique_ptr<qk::ZfxToolBoxControl> CreateImpl(uint16_t slot, qk::ToolBox& box,
                                                             qk::ZfxBindings& bindings);
    [[nodiscard]] uint16_t GetPopupWindowType() const override { return 1; }
    // The sub-toolbox of the control's slot; null for a slot without one.
    std::unique_ptr<qk::ZfxPopupWindow> CreatePopupWindow() override;
    // The window and toolbox resources of `slot`; false when it has none.
    static bool ResourcesOf(uint16_t slot, uint16_t& windowRes, uint16_t& toolboxRes);
};

} // namespace zim
