// The command interfaces of the image editor: "ZimModule" (460),
// "ZimDrawDocShell" (461) and "ZimDrawViewShell" (462), their slot records
// and their type library "zimslots.tlb", and their registration.
#pragma once

#include "platform/framework/ZfxSlot.h"

#include <cstdint>

namespace zim {

class ZimModule;

// Registers the three interfaces on `module` in the order module, document
// shell, view shell, with their status bar, object bars and child windows.
void RegisterZimInterfaces(ZimModule& module);

// The slot stubs the records name (exec and state of each handler).
void ZfxStubZimModuleExecute(qk::ZfxShell* shell, qk::ZfxRequest& request);
void ZfxStubZimModuleGetState(qk::ZfxShell* shell, qk::ZfxItemSet& state);
void ZfxStubZimDrawDocShellExecute(qk::ZfxShell* shell, qk::ZfxRequest& request);
void ZfxStubZimDrawDocShellGetState(qk::ZfxShell* shell, qk::ZfxItemSet& state);
void ZfxStubZimDrawViewShellFuSupport(qk::ZfxShell* shell, qk::ZfxRequest& request);
void ZfxStubZimDrawViewShellFuTemporary(qk::ZfxShell* shell, qk::ZfxRequest& request);
void ZfxStubZimDrawViewShellFuPermanent(qk::ZfxShell* shell, qk::ZfxRequest& request);
void ZfxStubZimDrawViewShellFuPaintPixel(qk::ZfxShell* shell, qk::ZfxRequest& request);
void ZfxStubZimDrawViewShellExecAttr(qk::ZfxShell* shell, qk::ZfxRequest& request);
void ZfxStubZimDrawViewShellExecStatusBar(qk::ZfxShell* shell, qk::ZfxRequest& request);
void ZfxStubZimDrawViewShellExecBmpMask(qk::ZfxShell* shell, qk::ZfxRequest& request);
void ZfxStubZimDrawViewShellExecGallery(qk::ZfxShell* shell, qk::ZfxRequest& request);
void ZfxStubZimDrawViewShellGetMenuState(qk::ZfxShell* shell, qk::ZfxItemSet& state);
void ZfxStubZimDrawViewShellGetStatusBarState(qk::ZfxShell* shell, qk::ZfxItemSet& state);
void ZfxStubZimDrawViewShellGetPaintPixelState(qk::ZfxShell* shell, qk::ZfxItemSet& state);
void ZfxStubZimDrawViewShellGetAttrState(qk::ZfxShell* shell, qk::ZfxItemSet& state);
void ZfxStubZimDrawViewShellGetBmpMaskState(qk::ZfxShell* shell, qk::ZfxItemSet& state);
void ZfxStubZimDrawViewShellGetGalleryState(qk::ZfxShell* shell, qk::ZfxItemSet& state);

} // namespace zim
