// ZimRepaintHint: type information.
#include "imageedit/module/ZimRepaintHint.h"

namespace zim {

ZFX_IMPL_TYPE(ZimRepaintHint, qk::ZfxHint);

} // namespace zim
