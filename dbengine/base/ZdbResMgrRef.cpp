// ZdbResMgrRef: counted access to the engine's resource manager.
//
// The state is plain data that is never destroyed at exit, so a reference
// a host leaks never reaches a manager deleted by static destruction. Like
// the environment, it is used from the host's one user-interface thread
// only.
//
// Invariants:
// 1. No manager is held while the count is 0; while it is above 0 the
//    manager is the one the first reference opened (null when no resource
//    file could be read).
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
    QK_ASSERT(gCount > 0 || !gManager, "ZdbResMgrRef", "no manager is held at count 0 (1)");
    if (gCount++ == 0)
        gManager = ResMgr::CreateResMgr("zdb", TEXT_LANGUAGE).release();
}

ZdbResMgrRef::ZdbResMgrRef(const ZdbResMgrRef&)
{
    QK_ASSERT(gCount > 0, "ZdbResMgrRef", "a copied reference keeps the manager open (1)");
    ++gCount;
}

ZdbResMgrRef::~ZdbResMgrRef()
{
    QK_ASSERT(gCount > 0, "ZdbResMgrRef", "every reference was counted");
    if (--gCount == 0) {
        delete gManager;
        gManager = nullptr;
    }
    QK_ASSERT(gCount > 0 || !gManager, "ZdbResMgrRef", "no manager is held at count 0 (1)");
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
