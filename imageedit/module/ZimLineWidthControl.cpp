// ZimLineWidthControl: registration of the field for its slot.
#include "imageedit/module/ZimLineWidthControl.h"

#include "imageedit/module/ZimIds.h"

#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxModule.h"

namespace zim {

using namespace qk;

// Passes ZIM_ITEM_LINE_WIDTH as the attribute that the shared LineMetricField shows.
ZimLineWidthControl::ZimLineWidthControl(uint16_t slot, ToolBox& box, ZfxBindings& bindings)
    : ZimLineControl(slot, box, bindings, ZIM_ITEM_LINE_WIDTH)
{
}

ZimLineWidthControl::~ZimLineWidthControl() = default;

void ZimLineWidthControl::RegisterControl(uint16_t slot, ZfxModule& module)
{
    // Registers CreateImpl as the factory for `slot`, tied to the ZfxUInt16Item type, so the
    // module can build this control for that slot.
    module.RegisterToolBoxControl({&CreateImpl, &ZfxUInt16Item::TYPE, slot});
}

// Matches the factory signature registered above; each call makes a new control.
std::unique_ptr<ZfxToolBoxControl> ZimLineWidthControl::CreateImpl(uint16_t slot, ToolBox& box,
                                                                   ZfxBindings& bindings)
{
    return std::make_unique<ZimLineWidthControl>(slot, box, bindings);
}

} // namespace zim
