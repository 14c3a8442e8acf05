// HelpResId: ids bound to the library's resource manager.
#include "help/HelpResId.h"

#include "help/HelpDLL.h"

namespace qk {

ResId HelpResId(uint16_t id)
{
    return ResId(id, HelpDLL::Get()->GetResMgr(), RSC_NOTYPE);
}

} // namespace qk
