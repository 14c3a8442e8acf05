// DocMgrResId: a resource id of the document manager, bound to the resource
// manager that DocManagerDll keeps in application-data slot 36.
#pragma once

#include "platform/resources/ResId.h"
#include "platform/resources/ResMgr.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk::docmgr {

// The application-data slot of the document manager's resource manager.
inline constexpr uint16_t DOCMGR_APPDATA_SLOT = 36;

class DocMgrResId : public ResId {
public:
    explicit DocMgrResId(uint16_t id);
    // The manager in slot 36, or null when no DocManagerDll exists.
    [[nodiscard]] static ResMgr* GetDocMgr();
    // The manager in slot 36 or, when the host made no DocManagerDll, one
    // made once for the process; null only when the resource files are
    // missing.
    [[nodiscard]] static const ResMgr* GetResources();
};

// The resources of GetResources; an installation without its resource
// files cannot show any dialog and ends the process (see the debug log).
[[nodiscard]] const ResMgr& DocMgrResources();

// The text resource `id` (through GetResources); "" when there is none.
[[nodiscard]] String DocMgrText(uint16_t id);

} // namespace qk::docmgr
