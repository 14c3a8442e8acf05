// ZdbResMgrRef: counted access to the engine's resource manager.
//
// Invariants:
// 1. The manager exists exactly while the count is above 0.
// 2. The state is plain data that is never destroyed at exit, so a
//    reference a host leaks never reaches a manager deleted by static
//    destruction. Like the environment, it is used from the host's one
//    user-interface thread only.
#include "dbengine/base/ZdbResMgrRef.h"

#include "platform/resources/ResMgr.h"
#include "platform/tools/Assert.h"

namespace qk {

namespace {

// Language of the engine's texts: unset, which picks the English file.
constexpr uint16_t TEXT_LANGUAGE = 1023;

ResMgr* gManager = nullptr; // owned while gCount > 0
uint32_t gCount = 0;

} // namespace

ZdbResMgrRef::ZdbResMgrRef()
{
    if (gCount++ == 0)
        gManager = ResMgr::CreateResMgr("zdb", TEXT_LANGUAGE).release();
}

ZdbResMgrRef::ZdbResMgrRef(const ZdbResMgrRef&)
{
    QK_ASSERT(gCount > 0, "ZdbResMgrRef", "a copied reference keeps the manager open");
    ++gCount;
}

ZdbResMgrRef::~ZdbResMgrRef()
{
    QK_ASSERT(gCount > 0, "ZdbResMgrRef", "every reference was counted");
    if (--gCount == 0) {
        delete gManager;
        gManager = nullptr;
    }
}

const ResMgr* ZdbResMgrRef::Get() const
{
    return gManager;
}

String ZdbResMgrRef::GetText(uint16_t id) const
{
    if (!gManager)
        return String();
    return gManager->GetString(id).value_or(String());
}

} // namespace qk
