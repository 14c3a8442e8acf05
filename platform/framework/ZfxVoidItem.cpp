// ZfxVoidItem: stores nothing.
#include "platform/framework/ZfxVoidItem.h"

#include "platform/tools/QkStream.h"

namespace qk {

// Registers the valueless item under its pool item base and supplies its factories. Its stream
// form has no bytes, so only the which id carries over.
ZFX_IMPL_ITEM_TYPE(ZfxVoidItem, ZfxPoolItem);

std::unique_ptr<ZfxPoolItem> ZfxVoidItem::CreateDefault(uint16_t which)
{
    return std::make_unique<ZfxVoidItem>(which);
}

std::unique_ptr<ZfxPoolItem> ZfxVoidItem::Clone() const
{
    return std::make_unique<ZfxVoidItem>(*this);
}

std::unique_ptr<ZfxPoolItem> ZfxVoidItem::Create(QkStream& stream, uint16_t) const
{
    // A stream already in error gives no item; otherwise nothing is read.
    if (stream.GetError() != ERRCODE_NONE)
        return nullptr;
    return std::make_unique<ZfxVoidItem>(Which());
}

QkStream& ZfxVoidItem::Store(QkStream& stream, uint16_t) const
{
    return stream;
}

} // namespace qk
