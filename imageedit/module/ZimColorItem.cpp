// ZimColorItem: equality, copies and the stream form of the colour pair.
#include "imageedit/module/ZimColorItem.h"

#include "platform/framework/QkxColorItem.h"
#include "platform/tools/QkStream.h"

namespace zim {

using namespace qk;

// Registered with ZfxInt16Item as the base type. The constructor sets the base integer to 0, so
// the two colours carry the data.
ZFX_IMPL_ITEM_TYPE(ZimColorItem, ZfxInt16Item);

std::unique_ptr<ZfxPoolItem> ZimColorItem::CreateDefault(uint16_t which)
{
    return std::make_unique<ZimColorItem>(which);
}

bool ZimColorItem::operator==(const ZfxPoolItem& other) const
{
    if (!ZfxPoolItem::operator==(other))
        return false;
    // The static_cast takes other as a ZimColorItem once the base comparison has passed.
    const auto& o = static_cast<const ZimColorItem&>(other);
    return o.m_fore == m_fore && o.m_back == m_back;
}

std::unique_ptr<ZfxPoolItem> ZimColorItem::Clone() const
{
    return std::make_unique<ZimColorItem>(*this);
}

std::unique_ptr<ZfxPoolItem> ZimColorItem::Create(QkStream& stream, uint16_t) const
{
    const Color fore = QkxColorItem::ReadColor(stream);
    const Color back = QkxColorItem::ReadColor(stream);
    // A stream error after either read gives no item, rather than one holding partial colours.
    if (stream.GetError() != ERRCODE_NONE)
        return nullptr;
    // The new item keeps this item's which id; the version argument is not used.
    return std::make_unique<ZimColorItem>(Which(), fore, back);
}

QkStream& ZimColorItem::Store(QkStream& stream, uint16_t) const
{
    QkxColorItem::WriteColor(stream, m_fore);
    // Returns the stream from the second write, so the caller can check its error state.
    return QkxColorItem::WriteColor(stream, m_back);
}

} // namespace zim
