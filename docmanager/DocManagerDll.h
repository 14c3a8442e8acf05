// DocManagerDll: the library object a host makes once before its first
// document manager and destroys after the last; it holds the resources.
#pragma once

#include "platform/tools/Export.h"

namespace qk::docmgr {

class QK_EXPORT DocManagerDll {
public:
    // Creates the resource manager ("dmg364<lang>.json", the application's
    // language) and puts it in application-data slot 36.
    DocManagerDll();
    // Deletes that manager and clears the slot.
    ~DocManagerDll();
    DocManagerDll(const DocManagerDll&) = delete;
    DocManagerDll& operator=(const DocManagerDll&) = delete;
};

} // namespace qk::docmgr
