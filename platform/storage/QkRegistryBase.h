// QkRegistryBase: named entries of a registry, looked up and created by name.
#pragma once

#include "platform/tools/String.h"

namespace qk {

class QkRegistryBase {
public:
    virtual ~QkRegistryBase();

    // Entry names are paths with "\" between their parts ("ZHelp\Server").
    // An entry that exists: `value` receives it, true. One that doesn't:
    // with `create`, it is stored with `value` as passed and the result says
    // whether that worked; without, false and `value` is left alone.
    virtual bool GetEntry(const String& name, bool create, String& value) = 0;
};

} // namespace qk
