// XLineColorItem: name and colour on the stream.
#include "platform/framework/XLineColorItem.h"

#include "platform/tools/QkStream.h"

namespace qk {

ZFX_IMPL_ITEM_TYPE(XLineColorItem, QkxColorItem);

// The default is an unnamed black line colour under the `which` id passed in, not the
// XATTR_LINECOLOR id the constructor would otherwise use.
std::unique_ptr<ZfxPoolItem> XLineColorItem::CreateDefault(uint16_t which)
{
    return std::make_unique<XLineColorItem>(String(), COL_BLACK, which);
}

bool XLineColorItem::operator==(const ZfxPoolItem& other) const
{
    // The cast and the name comparison only run once the colour-item comparison has returned true,
    // because `&&` short-circuits.
    return QkxColorItem::operator==(other) &&
           static_cast<const XLineColorItem&>(other).m_name == m_name;
}

std::unique_ptr<ZfxPoolItem> XLineColorItem::Clone() const
{
    return std::make_unique<XLineColorItem>(*this);
}

std::unique_ptr<ZfxPoolItem> XLineColorItem::Create(QkStream& stream, uint16_t) const
{
    // The name is read before the colour, in the same order Store writes them, and the new item
    // keeps this item's `which` id.
    String name;
    stream >> name;
    const Color c = ReadColor(stream);
    // A failure in either read gives null, never a half-read item.
    if (stream.GetError() != ERRCODE_NONE)
        return nullptr;
    return std::make_unique<XLineColorItem>(std::move(name), c, Which());
}

QkStream& XLineColorItem::Store(QkStream& stream, uint16_t) const
{
    stream << m_name;
    return WriteColor(stream, GetValue());
}

} // namespace qk
