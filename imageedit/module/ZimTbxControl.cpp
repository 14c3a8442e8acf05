// ZimTbxControl: the sub-toolbox of each slot and opening it.
#include "imageedit/module/ZimTbxControl.h"

#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimPopupWindowTbx.h"

#include "platform/framework/ZfxAllEnumItem.h"
#include "platform/framework/ZfxModule.h"
#include "platform/ui/ToolBox.h"

#include <QToolBar>

namespace zim {

using namespace qk;

namespace {

// Pairs a toolbox slot with the window resource and toolbox resource of its floating sub-toolbox.
struct SubToolBox {
    uint16_t slot;
    uint16_t windowRes;
    uint16_t toolboxRes;
};

// Five slots have sub-toolboxes; a slot absent from this table gets no popup.
constexpr SubToolBox SUB_TOOLBOXES[] = {
    {SID_ZIM_TOOLBAR_ZOOM, 30168, 30167},  {SID_ZIM_TOOLBAR_EFFECT, 30158, 30154},
    {SID_ZIM_TOOLBAR_COLOR, 30157, 30153}, {SID_ZIM_TOOLBAR_PICTURE, 30156, 30152},
    {SID_ZIM_TOOLBAR_PIXEL, 30162, 30161},
};

} // namespace

ZimTbxControl::~ZimTbxControl() = default;

void ZimTbxControl::RegisterControl(uint16_t slot, ZfxModule& module)
{
    // Registers CreateImpl as the factory for `slot`, together with the item type and the slot.
    module.RegisterToolBoxControl({&CreateImpl, &ZfxAllEnumItem::TYPE, slot});
}

std::unique_ptr<ZfxToolBoxControl> ZimTbxControl::CreateImpl(uint16_t slot, ToolBox& box,
                                                             ZfxBindings& bindings)
{
    return std::make_unique<ZimTbxControl>(slot, box, bindings);
}

// Linear search: the first table entry with a matching slot fills both resource ids. The outputs
// stay unchanged when false is returned.
bool ZimTbxControl::ResourcesOf(uint16_t slot, uint16_t& windowRes, uint16_t& toolboxRes)
{
    for (const SubToolBox& s : SUB_TOOLBOXES)
        if (s.slot == slot) {
            windowRes = s.windowRes;
            toolboxRes = s.toolboxRes;
            return true;
        }
    return false;
}

// Gives null when the control's slot has no table entry; otherwise a popup built with the
// control's slot, bindings and the entry's resources.
std::unique_ptr<ZfxPopupWindow> ZimTbxControl::CreatePopupWindow()
{
    uint16_t windowRes = 0;
    uint16_t toolboxRes = 0;
    if (!ResourcesOf(GetId(), windowRes, toolboxRes))
        return nullptr;
    const QToolBar* bar = GetToolBox().GetQToolBar();
    // A vertical toolbar aligns the popup LEFT; a horizontal one, or a toolbox without a QToolBar,
    // aligns it TOP.
    const WindowAlign align =
        bar && bar->orientation() == Qt::Vertical ? WindowAlign::LEFT : WindowAlign::TOP;
    return std::make_unique<ZimPopupWindowTbx>(GetId(), align, windowRes, toolboxRes,
                                               GetBindings());
}

} // namespace zim
