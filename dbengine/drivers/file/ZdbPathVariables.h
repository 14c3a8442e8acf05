// ZdbPathVariables: the host application's path-variable substitution, which
// file data sources apply to their DSN before looking at the file system.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

namespace qk {

// A host that keeps path variables (an application framework's ini manager)
// derives from this class and installs one object for the process; without
// one, a DSN is used as written.
class QK_EXPORT ZdbPathVariables {
public:
    virtual ~ZdbPathVariables();

    // Replaces the path variables in `path` in place.
    virtual void SubstPathVars(String& path) const = 0;

    // The process's provider, or null. The provider is not owned: the host
    // keeps it alive while it is installed and uninstalls it with null.
    static void SetAppProvider(const ZdbPathVariables* provider);
    [[nodiscard]] static const ZdbPathVariables* AppProvider();

    // `path` with the installed provider's substitutions; `path` unchanged
    // when none is installed.
    [[nodiscard]] static String Substitute(const String& path);
};

} // namespace qk
