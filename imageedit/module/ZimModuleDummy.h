// ZimModuleDummy: the placeholder of the image editor module that a host
// puts into app-data slot 33 before it calls InitZimDll, and the base of the
// real module. Also the document class ids by file format.
#pragma once

#include "platform/framework/ZfxModule.h"
#include "platform/storage/QkGlobalName.h"

#include <cstdint>
#include <memory>

namespace zim {

class ZimModuleDummy : public qk::ZfxModule {
public:
    ZimModuleDummy(std::unique_ptr<qk::ResMgr> resMgr, bool dummy,
                   std::unique_ptr<qk::ZfxObjectFactory> factory);
    ZFX_DECL_TYPE()

    // The placeholder loads no module.
    qk::ZfxModule* Load() override { return nullptr; }

    // The document class id of a file format: above 3450 the 4.0 class,
    // otherwise the 3.1 class.
    [[nodiscard]] static qk::QkGlobalName GetID(uint16_t format);
    // 3580 or 3450 for the class id of that format, else 0.
    [[nodiscard]] static uint16_t HasID(const qk::QkGlobalName& classId);
};

} // namespace zim
