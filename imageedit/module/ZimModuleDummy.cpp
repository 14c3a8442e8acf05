// ZimModuleDummy: the placeholder and the class ids by format.
#include "imageedit/module/ZimModuleDummy.h"

#include "imageedit/module/ZimIds.h"

namespace zim {

ZFX_IMPL_TYPE(ZimModuleDummy, qk::ZfxModule);

ZimModuleDummy::ZimModuleDummy(std::unique_ptr<qk::ResMgr> resMgr, bool dummy,
                               std::unique_ptr<qk::ZfxObjectFactory> factory)
    : ZfxModule(std::move(resMgr), dummy, std::move(factory))
{
}

qk::QkGlobalName ZimModuleDummy::GetID(uint16_t format)
{
    // Every format up to and including ZIM_FORMAT_3450 shares ZIM_CLASSID_3450; anything above it
    // gets ZIM_CLASSID_3580.
    return *qk::QkGlobalName::FromString(format > ZIM_FORMAT_3450 ? ZIM_CLASSID_3580
                                                                  : ZIM_CLASSID_3450);
}

uint16_t ZimModuleDummy::HasID(const qk::QkGlobalName& classId)
{
    // Checks ZIM_FORMAT_3580 first and returns the format whose id matches; a class id matching
    // neither gives 0.
    if (classId == GetID(ZIM_FORMAT_3580))
        return ZIM_FORMAT_3580;
    if (classId == GetID(ZIM_FORMAT_3450))
        return ZIM_FORMAT_3450;
    return 0;
}

} // namespace zim
