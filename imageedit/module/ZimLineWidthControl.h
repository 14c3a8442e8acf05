// ZimLineWidthControl: the toolbox field of the line width of the line, rectangle and ellipse tools and the brush sizes.
#pragma once

#include "imageedit/module/ZimLineControl.h"

namespace qk {
class ZfxModule;
}

namespace zim {

class ZimLineWidthControl : public ZimLineControl {
public:
    ZimLineWidthControl(uint16_t slot, qk::ToolBox& box, qk::ZfxBindings& bindings);
    ~ZimLineWidthControl() override;

    static void RegisterControl(uint16_t slot, qk::ZfxModule& module);
    static std::unique_ptr<qk::ZfxToolBoxControl> CreateImpl(uint16_t slot, qk::ToolBox& box,
                                                             qk::ZfxBindings& bindings);
};

} // namespace zim
