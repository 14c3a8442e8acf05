// ZfxAllEnumItem: a u16 on the stream, decimal in macros.
#include "platform/framework/ZfxAllEnumItem.h"

#include "platform/framework/ZfxValueText.h"
#include "platform/tools/QkStream.h"

namespace qk {

ZFX_IMPL_ITEM_TYPE(ZfxAllEnumItem, ZfxPoolItem);

// A default item holds 0 under the given `which` id.
std::unique_ptr<ZfxPoolItem> ZfxAllEnumItem::CreateDefault(uint16_t which)
{
    return std::make_unique<ZfxAllEnumItem>(which);
}

bool ZfxAllEnumItem::operator==(const ZfxPoolItem& other) const
{
    return ZfxPoolItem::operator==(other) &&
           static_cast<const ZfxAllEnumItem&>(other).m_value == m_value;
}

std::unique_ptr<ZfxPoolItem> ZfxAllEnumItem::Clone() const
{
    return std::make_unique<ZfxAllEnumItem>(*this);
}

// The version is ignored, and no range check follows because every u16 is an allowed value.
std::unique_ptr<ZfxPoolItem> ZfxAllEnumItem::Create(QkStream& stream, uint16_t) const
{
    uint16_t v = 0;
    stream >> v;
    // A failed read gives null and does not produce an item holding 0.
    if (stream.GetError() != ERRCODE_NONE)
        return nullptr;
    return std::make_unique<ZfxAllEnumItem>(Which(), v);
}

QkStream& ZfxAllEnumItem::Store(QkStream& stream, uint16_t) const
{
    return stream << m_value;
}

String ZfxAllEnumItem::GetValueText() const
{
    // The value is unsigned, so the text is plain decimal without a sign; for example, 7 gives
    // "7".
    return String::CreateFromInt64(m_value);
}

bool ZfxAllEnumItem::PutValueText(std::string_view text)
{
    // The success flag comes straight from ParseValueText, which is handed m_value itself to write
    // into.
    return ParseValueText(text, m_value);
}

} // namespace qk
