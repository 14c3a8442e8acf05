// ZfxRepeatTarget: what an undo action can be repeated on (a view shell).
#pragma once

#include "platform/framework/ZfxType.h"

namespace qk {

class ZfxRepeatTarget {
public:
    virtual ~ZfxRepeatTarget() = default;
    ZFX_DECL_ROOT_TYPE()
};

} // namespace qk
