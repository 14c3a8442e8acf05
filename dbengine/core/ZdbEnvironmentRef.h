// ZdbEnvironmentRef: a counted reference to the process's engine
// environment; the first creates it, the last deletes it.
#pragma once

#include "dbengine/core/ZdbEnvironment.h"
#include "platform/tools/Export.h"

#include <cstdint>

namespace qk {

// The application-data slot that holds the process's engine environment.
inline constexpr uint16_t ZDB_APPDATA_SLOT = 29;

class QK_EXPORT ZdbEnvironmentRef {
public:
    ZdbEnvironmentRef();
    ZdbEnvironmentRef(const ZdbEnvironmentRef& other);
    ZdbEnvironmentRef& operator=(const ZdbEnvironmentRef&) = delete;
    ~ZdbEnvironmentRef();

    ZdbEnvironment* operator->() const { return m_environment; }
    ZdbEnvironment& operator*() const { return *m_environment; }
    [[nodiscard]] ZdbEnvironment* Get() const { return m_environment; }

    // The environment when one exists, else null (creates nothing).
    static ZdbEnvironment* Current();

private:
    ZdbEnvironment* m_environment;
};

} // namespace qk
