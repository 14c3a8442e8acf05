// The entry points: module binding and the document shell factories.
//
// The module registers its own toolbox and status-bar controls (colour
// field, line width, rounding, airbrush, sub-toolboxes) and the framework's
// zoom, modified, line-colour, colour-table and bitmap-mask windows.
#include "imageedit/module/ZimEntry.h"

#include "imageedit/module/ZimAirControl.h"
#include "imageedit/module/ZimColorStatusBarControl.h"
#include "imageedit/module/ZimLineRoundControl.h"
#include "imageedit/module/ZimLineWidthControl.h"
#include "imageedit/module/ZimTbxControl.h"

#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimModule.h"
#include "imageedit/module/ZimResId.h"
#include "imageedit/module/ZimSlots.h"

#include "platform/framework/ZfxAllEnumItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxObjectFactory.h"
#include "platform/framework/visual/QkxBmpMaskChildWindow.h"
#include "platform/framework/visual/QkxColorChildWindow.h"
#include "platform/framework/visual/QkxLineColorToolBoxControl.h"
#include "platform/framework/visual/QkxModifyControl.h"
#include "platform/framework/visual/QkxZoomStatusBarControl.h"
#include "platform/framework/visual/ZfxStatusBarControl.h"
#include "platform/framework/visual/ZfxToolBoxControl.h"
#include "platform/tools/AppData.h"

using namespace qk;

namespace {

// Each control class is bound to its slot in this module. The fore and back colour slots share one
// control class.
void RegisterControls(zim::ZimModule& module)
{
    using namespace zim;
    QkxZoomStatusBarControl::RegisterControl(SID_ZIM_ZOOM, module);
    QkxModifyControl::RegisterControl(SID_ZIM_MODIFIED, module);
    ZimColorStatusBarControl::RegisterControl(SID_ZIM_COLOR_STATUS, module);
    ZimLineWidthControl::RegisterControl(SID_ZIM_LINE_WIDTH, module);
    ZimLineRoundControl::RegisterControl(SID_ZIM_LINE_ROUND, module);
    ZimAirControl::RegisterControl(SID_ZIM_AIR_INTENSITY, module);
    QkxLineColorToolBoxControl::RegisterControl(SID_ZIM_FORE_COLOR, module);
    QkxLineColorToolBoxControl::RegisterControl(SID_ZIM_BACK_COLOR, module);
    // The five toolbar slots share a single sub-toolbox control class.
    for (uint16_t slot : {SID_ZIM_TOOLBAR_ZOOM, SID_ZIM_TOOLBAR_PICTURE, SID_ZIM_TOOLBAR_COLOR,
                          SID_ZIM_TOOLBAR_EFFECT, SID_ZIM_TOOLBAR_PIXEL})
        ZimTbxControl::RegisterControl(slot, module);
    QkxColorChildWindow::RegisterChildWindow(true, module);
    QkxBmpMaskChildWindow::RegisterChildWindow(false, module);
}

} // namespace

void InitZimDll()
{
    using namespace zim;
    // Only a dummy placeholder is replaced, so a second call after a successful init finds the
    // real module and returns.
    auto* placeholder = static_cast<ZfxModule*>(GetAppData(ZIM_APPDATA_SLOT));
    if (!placeholder || !placeholder->IsDummy())
        return;
    // The factory is taken out before the placeholder is deleted, so the new module carries the
    // host's document factory over.
    std::unique_ptr<ZfxObjectFactory> factory = placeholder->ReleaseFactory();
    delete placeholder;
    auto* module = new ZimModule(std::move(factory));
    // The module is in the slot before any of the registrations below run.
    SetAppData(ZIM_APPDATA_SLOT, module);

    // The document shell class's own static factory receives the menu bar, the accelerators and
    // the single view factory.
    ZfxObjectFactory& docs = ZimDrawDocShell::ClassFactory();
    docs.RegisterMenuBar(ZimResId(RID_ZIM_MENUBAR));
    docs.RegisterAccelerator(ZimResId(RID_ZIM_ACCEL));
    docs.RegisterViewFactory(
        {&ZimDrawViewShell::CreateViewShell, nullptr, ZimDrawViewShell::VIEW_ID, ResId(0)});
    RegisterZimInterfaces(*module);
    RegisterControls(*module);
}

void DeInitZimDll()
{
    // Whatever module the slot holds is deleted, whether placeholder or real. Afterwards
    // InitZimDll finds no placeholder and does nothing until the host puts one back.
    delete static_cast<ZfxModule*>(GetAppData(zim::ZIM_APPDATA_SLOT));
    SetAppData(zim::ZIM_APPDATA_SLOT, nullptr);
}

zim::ZimDrawDocShell* CreateZimDrawDocShellDll()
{
    // Equivalent to CreateObjZimDrawDocShellDll(0).
    return new zim::ZimDrawDocShell(0);
}

zim::ZimDrawDocShell* CreateObjZimDrawDocShellDll(uint16_t mode)
{
    return new zim::ZimDrawDocShell(mode);
}
