// The image editor's exported entry points: binding the module into a host
// and making document shells for hosts that embed image documents.
#pragma once

#include "platform/tools/Export.h"

#include <cstdint>

namespace zim {
class ZimDrawDocShell;
}

// Replaces the host's placeholder in app-data slot 33 by the module and
// registers its document factory, view factory, interfaces, controls and
// child windows. Nothing without a placeholder or with a real module there.
QK_EXTERN_C void InitZimDll();
// Deletes the module in slot 33 and empties the slot.
QK_EXTERN_C void DeInitZimDll();
// New document shells (owned by the caller) in create mode 0 or `mode`.
QK_EXTERN_C zim::ZimDrawDocShell* CreateZimDrawDocShellDll();
QK_EXTERN_C zim::ZimDrawDocShell* CreateObjZimDrawDocShellDll(uint16_t mode);
