// ZfxStringItem: the stream's String form.
#include "platform/framework/ZfxStringItem.h"

#include "platform/tools/QkStream.h"

namespace qk {

// The record points at CreateDefault, so this type can make an empty string item for a given which
// id.
ZFX_IMPL_ITEM_TYPE(ZfxStringItem, ZfxPoolItem);

std::unique_ptr<ZfxPoolItem> ZfxStringItem::CreateDefault(uint16_t which)
{
    return std::make_unique<ZfxStringItem>(which);
}

bool ZfxStringItem::operator==(const ZfxPoolItem& other) const
{
    // The base comparison checks the types first and short-circuits, so the static_cast runs only
    // when `other` really is a ZfxStringItem.
    return ZfxPoolItem::operator==(other) &&
           static_cast<const ZfxStringItem&>(other).m_value == m_value;
}

std::unique_ptr<ZfxPoolItem> ZfxStringItem::Clone() const
{
    return std::make_unique<ZfxStringItem>(*this);
}

// The version is ignored. A stream error yields null, and the new item keeps this item's which id.
std::unique_ptr<ZfxPoolItem> ZfxStringItem::Create(QkStream& stream, uint16_t) const
{
    String v;
    stream >> v;
    if (stream.GetError() != ERRCODE_NONE)
        return nullptr;
    return std::make_unique<ZfxStringItem>(Which(), std::move(v));
}

QkStream& ZfxStringItem::Store(QkStream& stream, uint16_t) const
{
    return stream << m_value;
}

// Every text is accepted as the value, so this never returns false.
bool ZfxStringItem::PutValueText(std::string_view text)
{
    m_value = String(text);
    return true;
}

} // namespace qk
