// ZfxBoolItem: one byte on the stream.
#include "platform/framework/ZfxBoolItem.h"

#include "platform/tools/QkStream.h"

namespace qk {

ZFX_IMPL_ITEM_TYPE(ZfxBoolItem, ZfxPoolItem);

// A default item is false under the given `which` id.
std::unique_ptr<ZfxPoolItem> ZfxBoolItem::CreateDefault(uint16_t which)
{
    return std::make_unique<ZfxBoolItem>(which);
}

bool ZfxBoolItem::operator==(const ZfxPoolItem& other) const
{
    return ZfxPoolItem::operator==(other) &&
           static_cast<const ZfxBoolItem&>(other).m_value == m_value;
}

std::unique_ptr<ZfxPoolItem> ZfxBoolItem::Clone() const
{
    return std::make_unique<ZfxBoolItem>(*this);
}

// The version is ignored; a failed read gives null.
std::unique_ptr<ZfxPoolItem> ZfxBoolItem::Create(QkStream& stream, uint16_t) const
{
    uint8_t v = 0;
    stream >> v;
    if (stream.GetError() != ERRCODE_NONE)
        return nullptr;
    // Any nonzero byte reads as true (2 gives true), while Store writes only 0 or 1, so a round
    // trip turns it into 1.
    return std::make_unique<ZfxBoolItem>(Which(), v != 0);
}

QkStream& ZfxBoolItem::Store(QkStream& stream, uint16_t) const
{
    return stream << uint8_t(m_value ? 1 : 0);
}

String ZfxBoolItem::GetValueText() const
{
    // The text is always upper case, and PutValueText reads it back.
    return String(m_value ? "TRUE" : "FALSE");
}

bool ZfxBoolItem::PutValueText(std::string_view text)
{
    // "true" and "false" match in any case, while "1" and "0" must match exactly; anything else,
    // such as "yes" or " 1", returns false and leaves m_value unchanged.
    const String t(text);
    if (t.EqualsIgnoreCase("true") || t == "1")
        m_value = true;
    else if (t.EqualsIgnoreCase("false") || t == "0")
        m_value = false;
    else
        return false;
    return true;
}

} // namespace qk
