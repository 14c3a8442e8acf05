// ZdbEnvironmentRef: counted access to the engine environment.
//
// The environment lives in application-data slot 29 while any reference
// exists; the environment and its count are used from the host's one
// user-interface thread only.
#include "dbengine/core/ZdbEnvironmentRef.h"

#include "platform/tools/AppData.h"

namespace qk {

ZdbEnvironment* ZdbEnvironmentRef::Current()
{
    return static_cast<ZdbEnvironment*>(GetAppData(ZDB_APPDATA_SLOT));
}

ZdbEnvironmentRef::ZdbEnvironmentRef()
{
    pEnvironment = Current();
    if (pEnvironment) {
        ++pEnvironment->nRefCount;
    } else {
        pEnvironment = new ZdbEnvironment();
        SetAppData(ZDB_APPDATA_SLOT, pEnvironment);
    }
}

ZdbEnvironmentRef::ZdbEnvironmentRef(const ZdbEnvironmentRef& other)
    : pEnvironment(other.pEnvironment)
{
    ++pEnvironment->nRefCount;
}

ZdbEnvironmentRef::~ZdbEnvironmentRef()
{
    if (--pEnvironment->nRefCount == 0) {
        SetAppData(ZDB_APPDATA_SLOT, nullptr);
        delete pEnvironment;
    }
}

} // namespace qk
