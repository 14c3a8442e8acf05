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
    m_environment = Current();
    if (m_environment) {
        ++m_environment->nRefCount;
    } else {
        m_environment = new ZdbEnvironment();
        SetAppData(ZDB_APPDATA_SLOT, m_environment);
    }
}

ZdbEnvironmentRef::ZdbEnvironmentRef(const ZdbEnvironmentRef& other)
    : m_environment(other.m_environment)
{
    ++m_environment->nRefCount;
}

ZdbEnvironmentRef::~ZdbEnvironmentRef()
{
    if (--m_environment->nRefCount == 0) {
        SetAppData(ZDB_APPDATA_SLOT, nullptr);
        delete m_environment;
    }
}

} // namespace qk
