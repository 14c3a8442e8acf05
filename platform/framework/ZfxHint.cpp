// ZfxHint: the type records of the hint classes.
#include "platform/framework/ZfxHint.h"

namespace qk {

ZFX_IMPL_ROOT_TYPE(ZfxHint);
ZFX_IMPL_TYPE(ZfxSimpleHint, ZfxHint);

} // namespace qk
