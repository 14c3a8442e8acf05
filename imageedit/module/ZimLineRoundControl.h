// ZimLineRoundControl: the toolbox field of the corner rounding of the rectangle tools.
#pragma once

#include "imageedit/module/ZimLineControl.h"

namespace qk {
class ZfxModule;
}

namespace zim {

class ZimLineRoundControl : public ZimLineControl {
public:
    ZimLineRoundControl(uint16_t slot, qk::ToolBox& box, qk::ZfxBindings& bindings);
    ~ZimLineRoundControl() override;

    static void RegisterControl(uint16_t slot, qk::ZfxModule& module);
    static std::unique_ptr<qk::ZfxToolBoxControl> CreateImpl(uint16_t slot, qk::ToolBox& box,
                                                             qk::ZfxBindings& bindings);
};

} // namespace zim
