// ZfxPoolItem: the item base; equality by type, values compared by the
// derived classes.
#include "platform/framework/ZfxPoolItem.h"

namespace qk {

ZFX_IMPL_ROOT_TYPE(ZfxPoolItem);

ZfxPoolItem::~ZfxPoolItem() = default;

bool ZfxPoolItem::operator==(const ZfxPoolItem& other) const
{
    return &Type() == &other.Type();
}

} // namespace qk
