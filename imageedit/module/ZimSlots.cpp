// The slot records of the three interfaces (one record per command, in the
// order the framework reads them) and their registration.
#include "imageedit/module/ZimSlots.h"

#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimModule.h"
#include "imageedit/module/ZimResId.h"

#include "platform/framework/QkxZoomItem.h"
#include "platform/framework/XLineColorItem.h"
#include "platform/framework/ZfxAllEnumItem.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxObjectShell.h"
#include "platform/framework/ZfxStringItem.h"
#include "platform/framework/ZfxVoidItem.h"
#include "platform/framework/visual/ZfxViewShell.h"

#include <iterator>
#include <memory>

namespace zim {

using namespace qk;

// Each macro line makes a stub function named ZfxStub followed by the class and method, such as
// ZfxStubZimModuleExecute. EXEC stubs go in the seventh field of a slot record and STATE stubs in
// the eighth. Every stub defined here is named by at least one record below. A record can only
// name a stub that exists, so a new handler method needs its own line here before any record can
// use it.
ZFX_EXEC_STUB(ZimModule, Execute)
ZFX_STATE_STUB(ZimModule, GetState)
ZFX_EXEC_STUB(ZimDrawDocShell, Execute)
ZFX_STATE_STUB(ZimDrawDocShell, GetState)
ZFX_EXEC_STUB(ZimDrawViewShell, FuSupport)
ZFX_EXEC_STUB(ZimDrawViewShell, FuTemporary)
ZFX_EXEC_STUB(ZimDrawViewShell, FuPermanent)
ZFX_EXEC_STUB(ZimDrawViewShell, FuPaintPixel)
ZFX_EXEC_STUB(ZimDrawViewShell, ExecAttr)
ZFX_EXEC_STUB(ZimDrawViewShell, ExecStatusBar)
ZFX_EXEC_STUB(ZimDrawViewShell, ExecBmpMask)
ZFX_EXEC_STUB(ZimDrawViewShell, ExecGallery)
ZFX_STATE_STUB(ZimDrawViewShell, GetMenuState)
ZFX_STATE_STUB(ZimDrawViewShell, GetStatusBarState)
ZFX_STATE_STUB(ZimDrawViewShell, GetPaintPixelState)
ZFX_STATE_STUB(ZimDrawViewShell, GetAttrState)
ZFX_STATE_STUB(ZimDrawViewShell, GetBmpMaskState)
ZFX_STATE_STUB(ZimDrawViewShell, GetGalleryState)

namespace {

// Object-bar positions of the view shell.
constexpr uint16_t OBJECTBAR_POS_9001 = 0x9001;
// Each of the two positions is used once, in RegisterZimInterfaces, together with the object-bar
// resource whose id ends in the same suffix. Changing a value here moves that bar's resource to a
// different position without touching the resource id.
constexpr uint16_t OBJECTBAR_POS_B002 = 0xB002;

// The array's single formal argument is a string item named FileName under SID_ZIM_FILENAME. Only
// the module record whose first number is 5926 points here, passing &g_moduleArgs[0] with a
// hand-written count of 1. Adding an argument to this array also means raising that count in the
// record. That record has no names and uses ZfxStubEmptyExec, which has no macro line in this
// file, as its exec stub.
ZfxFormalArgument g_moduleArgs[] = {{&ZfxStringItem::TYPE, "FileName", SID_ZIM_FILENAME}};

// clang-format off
ZfxSlot g_moduleSlots[] = {
    {5712, 32704, 5712, 0x004EC412, 0xFFFF, 0, ZfxStubZimModuleExecute, ZfxStubZimModuleGetState, &ZfxVoidItem::TYPE, ".Paste", ".Paste", nullptr,
     nullptr, nullptr, 0, 0},
    {5820, 32701, 5820, 0x00204411, 0xFFFF, 0, ZfxStubZimModuleExecute, ZfxStubZimModuleGetState, &ZfxVoidItem::TYPE, nullptr, nullptr, nullptr,
     nullptr, nullptr, 0, 0},
    {5926, 32706, 5926, 0x00304421, 0xFFFF, 0, ZfxStubEmptyExec, ZfxStubZimModuleGetState, &ZfxVoidItem::TYPE, nullptr, nullptr, nullptr,
     nullptr, &g_moduleArgs[0], 1, 0},
    {10331, 32709, 10331, 0x000E44A2, 0xFFFF, 0, ZfxStubZimModuleExecute, ZfxStubZimModuleGetState, &ZfxVoidItem::TYPE, ".TwainSelect", ".TwainSelect", nullptr,
     nullptr, nullptr, 0, 0},
    {10332, 32709, 10332, 0x000E34A2, 0xFFFF, 0, ZfxStubZimModuleExecute, ZfxStubZimModuleGetState, &ZfxBoolItem::TYPE, ".TwainTransfer", ".TwainTransfer", nullptr,
     nullptr, nullptr, 0, 0},
    {10438, 32706, 10438, 0x007EC491, 0xFFFF, 0, ZfxStubZimModuleExecute, ZfxStubZimModuleGetState, &ZfxVoidItem::TYPE, ".ZimEditOptions", ".ZimEditOptions", nullptr,
     nullptr, nullptr, 0, 0},
    {30068, 32719, 30068, 0x00243411, 0xFFFF, 0, ZfxStubZimModuleExecute, ZfxStubZimModuleGetState, &ZfxAllEnumItem::TYPE, ".ToolbarEffect", ".ToolbarEffect", nullptr,
     nullptr, nullptr, 0, 0},
    {30069, 32719, 30069, 0x00243411, 0xFFFF, 0, ZfxStubZimModuleExecute, ZfxStubZimModuleGetState, &ZfxAllEnumItem::TYPE, ".ToolbarColor", ".ToolbarColor", nullptr,
     nullptr, nullptr, 0, 0},
    {30070, 32719, 30070, 0x00243411, 0xFFFF, 0, ZfxStubZimModuleExecute, ZfxStubZimModuleGetState, &ZfxAllEnumItem::TYPE, ".ToolbarPicture", ".ToolbarPicture", nullptr,
     nullptr, nullptr, 0, 0},
};

// All three arrays are listed in ascending order of each record's first number, which every record
// repeats as its third field; keep that order when adding a record. The records for 30068, 30069
// and 30070 match the module's records field for field except for the two stubs, so those ids are
// bound here to ZimDrawDocShell's Execute and GetState. 10096 and 30095 appear only in this array.
ZfxSlot g_docShellSlots[] = {
    {10096, 32703, 10096, 0x00243411, 0xFFFF, 0, ZfxStubZimDrawDocShellExecute, ZfxStubZimDrawDocShellGetState, &ZfxAllEnumItem::TYPE, ".ToolbarZoom", ".ToolbarZoom", nullptr,
     nullptr, nullptr, 0, 0},
    {30068, 32719, 30068, 0x00243411, 0xFFFF, 0, ZfxStubZimDrawDocShellExecute, ZfxStubZimDrawDocShellGetState, &ZfxAllEnumItem::TYPE, ".ToolbarEffect", ".ToolbarEffect", nullptr,
     nullptr, nullptr, 0, 0},
    {30069, 32719, 30069, 0x00243411, 0xFFFF, 0, ZfxStubZimDrawDocShellExecute, ZfxStubZimDrawDocShellGetState, &ZfxAllEnumItem::TYPE, ".ToolbarColor", ".ToolbarColor", nullptr,
     nullptr, nullptr, 0, 0},
    {30070, 32719, 30070, 0x00243411, 0xFFFF, 0, ZfxStubZimDrawDocShellExecute, ZfxStubZimDrawDocShellGetState, &ZfxAllEnumItem::TYPE, ".ToolbarPicture", ".ToolbarPicture", nullptr,
     nullptr, nullptr, 0, 0},
    {30095, 32702, 30095, 0x002E3419, 0xFFFF, 0, ZfxStubZimDrawDocShellExecute, ZfxStubZimDrawDocShellGetState, &ZfxBoolItem::TYPE, ".ZimFileInfo", ".ZimFileInfo", nullptr,
     nullptr, nullptr, 0, 0},
};

// FuSupport with GetMenuState takes 5711 and 5712. FuTemporary with GetMenuState takes most
// one-shot commands (zoom steps, mirror, rotate, resize, colour, effect and depth commands).
// FuPermanent takes PaintSelect, ToolZoom and the Paint tools, FuPaintPixel takes 30110 to 30116,
// and ExecAttr takes the colour, line and air settings. ExecStatusBar pairs with
// GetStatusBarState. 10000 and 30130 pair FuTemporary with that state stub instead. 10350 goes to
// FuTemporary while 10351 and 10353 go to ExecBmpMask. 10280 alone has no names and uses
// ExecGallery with a ZfxUInt32Item.
ZfxSlot g_viewShellSlots[] = {
    {5711, 32704, 5711, 0x006E4411, 0xFFFF, 0, ZfxStubZimDrawViewShellFuSupport, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Copy", ".Copy", nullptr,
     nullptr, nullptr, 0, 0},
    {5712, 32704, 5712, 0x004EC412, 0xFFFF, 0, ZfxStubZimDrawViewShellFuSupport, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Paste", ".Paste", nullptr,
     nullptr, nullptr, 0, 0},
    {10000, 32703, 10000, 0x002F34A1, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetStatusBarState, &QkxZoomItem::TYPE, ".Scale", ".Scale", nullptr,
     nullptr, nullptr, 0, 0},
    {10097, 32703, 10097, 0x002E4419, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".ZoomOut", ".ZoomOut", nullptr,
     nullptr, nullptr, 0, 0},
    {10098, 32703, 10098, 0x002E4411, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".ZoomIn", ".ZoomIn", nullptr,
     nullptr, nullptr, 0, 0},
    {10099, 32703, 10099, 0x002E4411, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Zoom100Percent", ".Zoom100Percent", nullptr,
     nullptr, nullptr, 0, 0},
    {10100, 32703, 10100, 0x002E4411, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".ZoomPage", ".ZoomPage", nullptr,
     nullptr, nullptr, 0, 0},
    {10101, 32703, 10101, 0x002E4411, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".ZoomObjects", ".ZoomObjects", nullptr,
     nullptr, nullptr, 0, 0},
    {10128, 32724, 10128, 0x00043419, 0xFFFF, 0, ZfxStubZimDrawViewShellFuPermanent, ZfxStubZimDrawViewShellGetMenuState, &ZfxBoolItem::TYPE, ".PaintSelect", ".PaintSelect", nullptr,
     nullptr, nullptr, 0, 0},
    {10280, 32702, 10280, 0x0000B411, 0xFFFF, 0, ZfxStubZimDrawViewShellExecGallery, ZfxStubZimDrawViewShellGetGalleryState, &ZfxUInt32Item::TYPE, nullptr, nullptr, nullptr,
     nullptr, nullptr, 0, 0},
    {10350, 32702, 10350, 0x000E3491, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxBoolItem::TYPE, ".BmpMask", ".BmpMask", nullptr,
     nullptr, nullptr, 0, 0},
    {10351, 32702, 10351, 0x00203419, 0xFFFF, 0, ZfxStubZimDrawViewShellExecBmpMask, ZfxStubZimDrawViewShellGetBmpMaskState, &ZfxBoolItem::TYPE, ".BmpMaskPipette", ".BmpMaskPipette", nullptr,
     nullptr, nullptr, 0, 0},
    {10353, 32702, 10353, 0x00203419, 0xFFFF, 0, ZfxStubZimDrawViewShellExecBmpMask, ZfxStubZimDrawViewShellGetBmpMaskState, &ZfxBoolItem::TYPE, ".BmpMaskExec", ".BmpMaskExec", nullptr,
     nullptr, nullptr, 0, 0},
    {10417, 32710, 10417, 0x000E3411, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxBoolItem::TYPE, ".ColorControl", ".ColorControl", nullptr,
     nullptr, nullptr, 0, 0},
    {10438, 32706, 10438, 0x007EC491, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".ZimEditOptions", ".ZimEditOptions", nullptr,
     nullptr, nullptr, 0, 0},
    {27089, 32703, 27089, 0x0020341A, 0xFFFF, 0, ZfxStubZimDrawViewShellExecStatusBar, ZfxStubZimDrawViewShellGetStatusBarState, &ZfxBoolItem::TYPE, ".ModifiedStatus", ".ModifiedStatus", nullptr,
     nullptr, nullptr, 0, 0},
    {30002, 32704, 30002, 0x00203419, 0xFFFF, 0, ZfxStubZimDrawViewShellFuPermanent, ZfxStubZimDrawViewShellGetMenuState, &ZfxBoolItem::TYPE, ".ToolZoom", ".ToolZoom", nullptr,
     nullptr, nullptr, 0, 0},
    {30003, 32719, 30003, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".MirrorHorz", ".MirrorHorz", nullptr,
     nullptr, nullptr, 0, 0},
    {30004, 32719, 30004, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".MirrorVert", ".MirrorVert", nullptr,
     nullptr, nullptr, 0, 0},
    {30005, 32719, 30005, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".RotateRight", ".RotateRight", nullptr,
     nullptr, nullptr, 0, 0},
    {30006, 32719, 30006, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".RotateLeft", ".RotateLeft", nullptr,
     nullptr, nullptr, 0, 0},
    {30007, 32719, 30007, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".RotateByUser", ".RotateByUser", nullptr,
     nullptr, nullptr, 0, 0},
    {30008, 32724, 30008, 0x00044421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".ChangeSize", ".ChangeSize", nullptr,
     nullptr, nullptr, 0, 0},
    {30009, 32719, 30009, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Crop", ".Crop", nullptr,
     nullptr, nullptr, 0, 0},
    {30010, 32719, 30010, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".MoreRed", ".MoreRed", nullptr,
     nullptr, nullptr, 0, 0},
    {30011, 32719, 30011, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".LessRed", ".LessRed", nullptr,
     nullptr, nullptr, 0, 0},
    {30012, 32719, 30012, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".MoreBlue", ".MoreBlue", nullptr,
     nullptr, nullptr, 0, 0},
    {30013, 32719, 30013, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".LessBlue", ".LessBlue", nullptr,
     nullptr, nullptr, 0, 0},
    {30014, 32719, 30014, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".MoreGreen", ".MoreGreen", nullptr,
     nullptr, nullptr, 0, 0},
    {30015, 32719, 30015, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".LessGreen", ".LessGreen", nullptr,
     nullptr, nullptr, 0, 0},
    {30016, 32719, 30016, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".MoreBrightness", ".MoreBrightness", nullptr,
     nullptr, nullptr, 0, 0},
    {30017, 32719, 30017, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".LessBrightness", ".LessBrightness", nullptr,
     nullptr, nullptr, 0, 0},
    {30018, 32719, 30018, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".MoreContrast", ".MoreContrast", nullptr,
     nullptr, nullptr, 0, 0},
    {30019, 32719, 30019, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".LessContrast", ".LessContrast", nullptr,
     nullptr, nullptr, 0, 0},
    {30020, 32719, 30020, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Invert", ".Invert", nullptr,
     nullptr, nullptr, 0, 0},
    {30021, 32719, 30021, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".BlackWhiteDirect", ".BlackWhiteDirect", nullptr,
     nullptr, nullptr, 0, 0},
    {30022, 32719, 30022, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".GrayscalesDirect", ".GrayscalesDirect", nullptr,
     nullptr, nullptr, 0, 0},
    {30023, 32719, 30023, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".RgbColors", ".RgbColors", nullptr,
     nullptr, nullptr, 0, 0},
    {30024, 32719, 30024, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".CharcoalDrawing", ".CharcoalDrawing", nullptr,
     nullptr, nullptr, 0, 0},
    {30025, 32719, 30025, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Mosaic", ".Mosaic", nullptr,
     nullptr, nullptr, 0, 0},
    {30026, 32719, 30026, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".MosaicDirect", ".MosaicDirect", nullptr,
     nullptr, nullptr, 0, 0},
    {30027, 32719, 30027, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".ReliefDirect", ".ReliefDirect", nullptr,
     nullptr, nullptr, 0, 0},
    {30028, 32719, 30028, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Poster", ".Poster", nullptr,
     nullptr, nullptr, 0, 0},
    {30029, 32719, 30029, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".PosterDirect", ".PosterDirect", nullptr,
     nullptr, nullptr, 0, 0},
    {30030, 32719, 30030, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Popart", ".Popart", nullptr,
     nullptr, nullptr, 0, 0},
    {30031, 32719, 30031, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Age", ".Age", nullptr,
     nullptr, nullptr, 0, 0},
    {30032, 32719, 30032, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".AgeDirect", ".AgeDirect", nullptr,
     nullptr, nullptr, 0, 0},
    {30033, 32719, 30033, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Solarization", ".Solarization", nullptr,
     nullptr, nullptr, 0, 0},
    {30034, 32719, 30034, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".SolarizationDirect", ".SolarizationDirect", nullptr,
     nullptr, nullptr, 0, 0},
    {30035, 32719, 30035, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Tile", ".Tile", nullptr,
     nullptr, nullptr, 0, 0},
    {30036, 32719, 30036, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".TileDirect", ".TileDirect", nullptr,
     nullptr, nullptr, 0, 0},
    {30037, 32719, 30037, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Definition", ".Definition", nullptr,
     nullptr, nullptr, 0, 0},
    {30038, 32719, 30038, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".DefinitionDirect", ".DefinitionDirect", nullptr,
     nullptr, nullptr, 0, 0},
    {30039, 32719, 30039, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Smooth", ".Smooth", nullptr,
     nullptr, nullptr, 0, 0},
    {30040, 32719, 30040, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".SmoothDirect", ".SmoothDirect", nullptr,
     nullptr, nullptr, 0, 0},
    {30041, 32719, 30041, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".RemoveNoise", ".RemoveNoise", nullptr,
     nullptr, nullptr, 0, 0},
    {30044, 32719, 30044, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Mirror", ".Mirror", nullptr,
     nullptr, nullptr, 0, 0},
    {30046, 32719, 30046, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Brightness", ".Brightness", nullptr,
     nullptr, nullptr, 0, 0},
    {30047, 32719, 30047, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".GammaCorrection", ".GammaCorrection", nullptr,
     nullptr, nullptr, 0, 0},
    {30050, 32719, 30050, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".ColorDepth", ".ColorDepth", nullptr,
     nullptr, nullptr, 0, 0},
    {30051, 32719, 30051, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".BlackItem", ".BlackItem", nullptr,
     nullptr, nullptr, 0, 0},
    {30052, 32719, 30052, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Set16Colors", ".Set16Colors", nullptr,
     nullptr, nullptr, 0, 0},
    {30053, 32719, 30053, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Set16Grayscales", ".Set16Grayscales", nullptr,
     nullptr, nullptr, 0, 0},
    {30054, 32719, 30054, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Set256Colors", ".Set256Colors", nullptr,
     nullptr, nullptr, 0, 0},
    {30055, 32719, 30055, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Set256Grayscales", ".Set256Grayscales", nullptr,
     nullptr, nullptr, 0, 0},
    {30056, 32719, 30056, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Set16MColors", ".Set16MColors", nullptr,
     nullptr, nullptr, 0, 0},
    {30076, 32719, 30076, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Grayscales", ".Grayscales", nullptr,
     nullptr, nullptr, 0, 0},
    {30078, 32719, 30078, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".RotateFree", ".RotateFree", nullptr,
     nullptr, nullptr, 0, 0},
    {30079, 32724, 30079, 0x000A4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".ChangeSizeFree", ".ChangeSizeFree", nullptr,
     nullptr, nullptr, 0, 0},
    {30080, 32719, 30080, 0x000E4421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".Relief", ".Relief", nullptr,
     nullptr, nullptr, 0, 0},
    {30082, 32702, 30082, 0x00213411, 0xFFFF, 0, ZfxStubZimDrawViewShellExecStatusBar, ZfxStubZimDrawViewShellGetStatusBarState, &ZfxStringItem::TYPE, ".PictureSize", ".PictureSize", nullptr,
     nullptr, nullptr, 0, 0},
    {30083, 32702, 30083, 0x00213411, 0xFFFF, 0, ZfxStubZimDrawViewShellExecStatusBar, ZfxStubZimDrawViewShellGetStatusBarState, &ZfxStringItem::TYPE, ".Depth", ".Depth", nullptr,
     nullptr, nullptr, 0, 0},
    {30084, 32702, 30084, 0x00213411, 0xFFFF, 0, ZfxStubZimDrawViewShellExecStatusBar, ZfxStubZimDrawViewShellGetStatusBarState, &ZfxStringItem::TYPE, ".MemorySize", ".MemorySize", nullptr,
     nullptr, nullptr, 0, 0},
    {30085, 32702, 30085, 0x00213411, 0xFFFF, 0, ZfxStubZimDrawViewShellExecStatusBar, ZfxStubZimDrawViewShellGetStatusBarState, &ZfxStringItem::TYPE, ".SelectionSize", ".SelectionSize", nullptr,
     nullptr, nullptr, 0, 0},
    {30086, 32702, 30086, 0x00213412, 0xFFFF, 0, ZfxStubZimDrawViewShellExecStatusBar, ZfxStubZimDrawViewShellGetStatusBarState, &ZfxStringItem::TYPE, ".WindowZoom", ".WindowZoom", nullptr,
     nullptr, nullptr, 0, 0},
    {30087, 32702, 30087, 0x00204411, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetMenuState, &ZfxVoidItem::TYPE, ".PrintOptions", ".PrintOptions", nullptr,
     nullptr, nullptr, 0, 0},
    {30102, 32719, 30102, 0x00043421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuPermanent, ZfxStubZimDrawViewShellGetMenuState, &ZfxBoolItem::TYPE, ".PaintLine", ".PaintLine", nullptr,
     nullptr, nullptr, 0, 0},
    {30103, 32717, 30103, 0x000E3411, 0xFFFF, 0, ZfxStubZimDrawViewShellFuPermanent, ZfxStubZimDrawViewShellGetMenuState, &ZfxBoolItem::TYPE, ".PaintAir", ".PaintAir", nullptr,
     nullptr, nullptr, 0, 0},
    {30104, 32719, 30104, 0x00043421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuPermanent, ZfxStubZimDrawViewShellGetMenuState, &ZfxBoolItem::TYPE, ".PaintRect", ".PaintRect", nullptr,
     nullptr, nullptr, 0, 0},
    {30105, 32717, 30105, 0x000E3411, 0xFFFF, 0, ZfxStubZimDrawViewShellFuPermanent, ZfxStubZimDrawViewShellGetMenuState, &ZfxBoolItem::TYPE, ".PaintRectNull", ".PaintRectNull", nullptr,
     nullptr, nullptr, 0, 0},
    {30106, 32719, 30106, 0x00043421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuPermanent, ZfxStubZimDrawViewShellGetMenuState, &ZfxBoolItem::TYPE, ".PaintCircle", ".PaintCircle", nullptr,
     nullptr, nullptr, 0, 0},
    {30107, 32717, 30107, 0x00043411, 0xFFFF, 0, ZfxStubZimDrawViewShellFuPermanent, ZfxStubZimDrawViewShellGetMenuState, &ZfxBoolItem::TYPE, ".PaintCircleNull", ".PaintCircleNull", nullptr,
     nullptr, nullptr, 0, 0},
    {30110, 32719, 30110, 0x00043421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuPaintPixel, ZfxStubZimDrawViewShellGetPaintPixelState, &ZfxAllEnumItem::TYPE, ".ToolbarPixel", ".ToolbarPixel", nullptr,
     nullptr, nullptr, 0, 0},
    {30111, 32719, 30111, 0x0004442D, 0xFFFF, 0, ZfxStubZimDrawViewShellFuPaintPixel, ZfxStubZimDrawViewShellGetPaintPixelState, &ZfxVoidItem::TYPE, ".PixelRound", ".PixelRound", nullptr,
     nullptr, nullptr, 0, 0},
    {30112, 32719, 30112, 0x0004442D, 0xFFFF, 0, ZfxStubZimDrawViewShellFuPaintPixel, ZfxStubZimDrawViewShellGetPaintPixelState, &ZfxVoidItem::TYPE, ".PixelSquare", ".PixelSquare", nullptr,
     nullptr, nullptr, 0, 0},
    {30113, 32719, 30113, 0x000A442D, 0xFFFF, 0, ZfxStubZimDrawViewShellFuPaintPixel, ZfxStubZimDrawViewShellGetPaintPixelState, &ZfxVoidItem::TYPE, ".PixelVert", ".PixelVert", nullptr,
     nullptr, nullptr, 0, 0},
    {30114, 32719, 30114, 0x0004442D, 0xFFFF, 0, ZfxStubZimDrawViewShellFuPaintPixel, ZfxStubZimDrawViewShellGetPaintPixelState, &ZfxVoidItem::TYPE, ".PixelHorz", ".PixelHorz", nullptr,
     nullptr, nullptr, 0, 0},
    {30115, 32719, 30115, 0x0004442D, 0xFFFF, 0, ZfxStubZimDrawViewShellFuPaintPixel, ZfxStubZimDrawViewShellGetPaintPixelState, &ZfxVoidItem::TYPE, ".PixelLeft", ".PixelLeft", nullptr,
     nullptr, nullptr, 0, 0},
    {30116, 32719, 30116, 0x0004442D, 0xFFFF, 0, ZfxStubZimDrawViewShellFuPaintPixel, ZfxStubZimDrawViewShellGetPaintPixelState, &ZfxVoidItem::TYPE, ".PixelRight", ".PixelRight", nullptr,
     nullptr, nullptr, 0, 0},
    {30126, 32719, 30126, 0x00043421, 0xFFFF, 0, ZfxStubZimDrawViewShellExecAttr, ZfxStubZimDrawViewShellGetAttrState, &ZfxUInt16Item::TYPE, ".ValueSetColor", ".ValueSetColor", nullptr,
     nullptr, nullptr, 0, 0},
    {30127, 32719, 30127, 0x00043421, 0xFFFF, 0, ZfxStubZimDrawViewShellExecAttr, ZfxStubZimDrawViewShellGetAttrState, &XLineColorItem::TYPE, ".ForeColor", ".ForeColor", nullptr,
     nullptr, nullptr, 0, 0},
    {30128, 32719, 30128, 0x00043421, 0xFFFF, 0, ZfxStubZimDrawViewShellExecAttr, ZfxStubZimDrawViewShellGetAttrState, &XLineColorItem::TYPE, ".BackColor", ".BackColor", nullptr,
     nullptr, nullptr, 0, 0},
    {30130, 32702, 30130, 0x00013421, 0xFFFF, 0, ZfxStubZimDrawViewShellFuTemporary, ZfxStubZimDrawViewShellGetStatusBarState, &ZfxUInt16Item::TYPE, ".ColorStatus", ".ColorStatus", nullptr,
     nullptr, nullptr, 0, 0},
    {30132, 32719, 30132, 0x00043421, 0xFFFF, 0, ZfxStubZimDrawViewShellExecAttr, ZfxStubZimDrawViewShellGetAttrState, &ZfxUInt16Item::TYPE, ".LineWidth", ".LineWidth", nullptr,
     nullptr, nullptr, 0, 0},
    {30133, 32719, 30133, 0x00043421, 0xFFFF, 0, ZfxStubZimDrawViewShellExecAttr, ZfxStubZimDrawViewShellGetAttrState, &ZfxUInt16Item::TYPE, ".LineRound", ".LineRound", nullptr,
     nullptr, nullptr, 0, 0},
    {30134, 32702, 30134, 0x00043421, 0xFFFF, 0, ZfxStubZimDrawViewShellExecAttr, ZfxStubZimDrawViewShellGetAttrState, &ZfxUInt16Item::TYPE, ".AirIntensity", ".AirIntensity", nullptr,
     nullptr, nullptr, 0, 0},
    {30136, 32719, 30136, 0x00003421, 0xFFFF, 0, ZfxStubZimDrawViewShellExecAttr, ZfxStubZimDrawViewShellGetAttrState, &ZfxUInt16Item::TYPE, ".BarForeColor", ".BarForeColor", nullptr,
     nullptr, nullptr, 0, 0},
    {30137, 32719, 30137, 0x00003421, 0xFFFF, 0, ZfxStubZimDrawViewShellExecAttr, ZfxStubZimDrawViewShellGetAttrState, &ZfxUInt16Item::TYPE, ".BarBackColor", ".BarBackColor", nullptr,
     nullptr, nullptr, 0, 0},
};

// clang-format on

constexpr ZfxTypeLibRecord MODULE_TYPELIB{ZIM_TYPELIB_CLASSID, ZIM_TYPELIB_FILE, 1, 0,
                                          ZIM_MODULE_CLASSID};
// The three type-library records share the type-library class id, the file and the two numbers
// after it. They differ only in their last field, the class id of the interface each describes. A
// change to any shared field belongs in all three records to keep them alike.
constexpr ZfxTypeLibRecord DOCSHELL_TYPELIB{ZIM_TYPELIB_CLASSID, ZIM_TYPELIB_FILE, 1, 0,
                                            ZIM_DOCSHELL_CLASSID};
// This record is handed to the view-shell interface, which takes the largest slot array. Like the
// other two records, it is constexpr and sits in this file's anonymous namespace, so only
// RegisterZimInterfaces below can use it.
constexpr ZfxTypeLibRecord VIEWSHELL_TYPELIB{ZIM_TYPELIB_CLASSID, ZIM_TYPELIB_FILE, 1, 0,
                                             ZIM_VIEWSHELL_CLASSID};

} // namespace

// The interfaces are built in a fixed order: module, then doc shell, then view shell. Each block
// follows the same steps: construct with a parent static interface and this file's slot array,
// register any bars or child windows, call LoadConfig, store a raw pointer, then move ownership
// into the module. Nothing here checks for an earlier call, so a second call would build and
// register a second set of interfaces.
void RegisterZimInterfaces(ZimModule& module)
{
    // The constructor receives the owning module, a name, a resource id, an interface id,
    // ZfxModule's static interface, the type-library record and the slot array with its length.
    // std::size counts the array at compile time, so the length follows any record added or
    // removed. The uint16_t cast keeps only the low 16 bits, which is exact for arrays of up to
    // 65535 records; this array has nine.
    auto moduleIface = std::make_unique<ZfxInterface>(
        &module, "ZimModule", ZimResId(RID_ZIM_MODULE_IFACE), ZIM_INTERFACE_MODULE,
        &ZfxModule::GetStaticInterface(), MODULE_TYPELIB, g_moduleSlots,
        uint16_t(std::size(g_moduleSlots)));
    // The module's status bar is a resource of the module's own file too.
    moduleIface->RegisterStatusBar(ZimResId(RID_ZIM_STATUSBAR));
    // In every block, LoadConfig runs after that interface's own Register calls and before the
    // pointer is stored and ownership moves. A new registration belongs above this call to keep
    // that order.
    moduleIface->LoadConfig();
    // get() must run before the std::move on the next line. Once a unique_ptr is moved from it
    // holds null, so swapping these two lines would pass a null pointer to SetModuleInterface. The
    // pointer stored there does not own the interface.
    module.SetModuleInterface(moduleIface.get());
    // Ownership of the module interface passes to the module here. From this line on moduleIface
    // is empty and must not be dereferenced.
    module.RegisterInterface(std::move(moduleIface));

    // The doc-shell interface is the only one built with ZimResId(0) as its resource id, and it
    // registers no status bar, object bar or child window. Its parent is ZfxObjectShell's static
    // interface, and its slot array holds five records.
    auto docIface = std::make_unique<ZfxInterface>(
        &module, "ZimDrawDocShell", ZimResId(0), ZIM_INTERFACE_DOCSHELL,
        &ZfxObjectShell::GetStaticInterface(), DOCSHELL_TYPELIB, g_docShellSlots,
        uint16_t(std::size(g_docShellSlots)));
    // With nothing else to register, the doc-shell block loads its configuration right after
    // construction.
    docIface->LoadConfig();
    // The module's pointer went to a member function of the module object. The doc shell's pointer
    // is instead stored through a static member function of ZimDrawDocShell. The same
    // get-before-move order applies: calling this after the next line would store null.
    ZimDrawDocShell::SetStaticInterface(docIface.get());
    // After this move docIface is empty, and the module owns the doc-shell interface.
    module.RegisterInterface(std::move(docIface));

    // The view-shell interface takes the largest slot array and ZfxViewShell's static interface as
    // its parent. It is the only one of the three that registers object bars and child windows
    // before loading its configuration.
    auto viewIface = std::make_unique<ZfxInterface>(
        &module, "ZimDrawViewShell", ZimResId(RID_ZIM_VIEW_IFACE), ZIM_INTERFACE_VIEWSHELL,
        &ZfxViewShell::GetStaticInterface(), VIEWSHELL_TYPELIB, g_viewShellSlots,
        uint16_t(std::size(g_viewShellSlots)));
    // The two object bars are registered in the order 9001, then B002. Each is paired with the
    // resource whose id carries the same suffix as its position constant.
    viewIface->RegisterObjectBar(OBJECTBAR_POS_9001, ZimResId(RID_ZIM_OBJECTBAR_9001));
    viewIface->RegisterObjectBar(OBJECTBAR_POS_B002, ZimResId(RID_ZIM_OBJECTBAR_B002));
    // Both child windows are registered with the same false argument. Changing that flag for one
    // of them does not change it for the other.
    viewIface->RegisterChildWindow(SID_ZIM_BMPMASK, false);
    // This is the second child window and the last registration made before LoadConfig, keeping
    // the block's rule that every Register call precedes the configuration load.
    viewIface->RegisterChildWindow(SID_ZIM_COLOR_CONTROL, false);
    // The view-shell configuration is loaded only after both object bars and both child windows
    // are registered on it.
    viewIface->LoadConfig();
    // This stores a non-owning pointer through ZimDrawViewShell's static setter. As with the other
    // two interfaces, it must come before the move, because viewIface is null afterwards.
    ZimDrawViewShell::SetStaticInterface(viewIface.get());
    // Ownership of the view-shell interface passes to the module, so it is the last interface the
    // module registers. All three raw pointers stored above refer to interfaces the module now
    // owns.
    module.RegisterInterface(std::move(viewIface));
}

} // namespace zim
