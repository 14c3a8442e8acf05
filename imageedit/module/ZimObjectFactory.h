// ZimObjectFactory: the hook through which a host makes objects for the
// image editor. A host sets the exported link aZimObjectFactory; MakeObject
// calls it.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/Link.h"

// Empty until a host sets it.
extern "C" QK_EXPORT qk::Link aZimObjectFactory;

namespace zim {

class ZimObjectFactory {
public:
    // The link's answer for `data`; 0 when no link is set.
    static long MakeObject(void* data);
};

} // namespace zim
