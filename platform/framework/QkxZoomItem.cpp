// QkxZoomItem: three u16 on the stream.
#include "platform/framework/QkxZoomItem.h"

#include "platform/framework/ZfxValueText.h"
#include "platform/tools/QkStream.h"

namespace qk {

ZFX_IMPL_ITEM_TYPE(QkxZoomItem, ZfxPoolItem);

std::unique_ptr<ZfxPoolItem> QkxZoomItem::CreateDefault(uint16_t which)
{
    // The default zoom is QkxZoomType::PERCENT at 100.
    return std::make_unique<QkxZoomItem>(QkxZoomType::PERCENT, 100, which);
}

bool QkxZoomItem::operator==(const ZfxPoolItem& other) const
{
    if (!ZfxPoolItem::operator==(other))
        return false;
    const auto& o = static_cast<const QkxZoomItem&>(other);
    return o.m_type == m_type && o.m_value == m_value && o.m_valueSet == m_valueSet;
}

std::unique_ptr<ZfxPoolItem> QkxZoomItem::Clone() const
{
    return std::make_unique<QkxZoomItem>(*this);
}

std::unique_ptr<ZfxPoolItem> QkxZoomItem::Create(QkStream& stream, uint16_t) const
{
    uint16_t value = 0, type = 0, set = 0;
    // Reads value, type, then the set flag, the same order Store writes them.
    stream >> value >> type >> set;
    if (stream.GetError() != ERRCODE_NONE)
        return nullptr;
    auto item = std::make_unique<QkxZoomItem>(QkxZoomType(type), value, Which());
    item->SetValueSet(set);
    return item;
}

QkStream& QkxZoomItem::Store(QkStream& stream, uint16_t) const
{
    return stream << m_value << uint16_t(m_type) << m_valueSet;
}

String QkxZoomItem::GetValueText() const
{
    // For example 150 percent gives "150", while value 150 of type 2 gives "150:2".
    String text = String::CreateFromInt64(m_value);
    if (m_type != QkxZoomType::PERCENT) {
        text += ':';
        text += std::to_string(uint16_t(m_type));
    }
    return text;
}

bool QkxZoomItem::PutValueText(std::string_view text)
{
    uint16_t value = 0, type = 0;
    // Without a colon the whole text is the value and the type becomes QkxZoomType(0).
    const size_t colon = text.find(':');
    if (!ParseValueText(text.substr(0, colon), value))
        return false;
    // Type numbers above 3 are refused, and the item keeps its old state.
    if (colon != std::string_view::npos &&
        (!ParseValueText(text.substr(colon + 1), type) || type > 3))
        return false;
    // The set flag is left as it was; only the value and the type change.
    m_value = value;
    m_type = QkxZoomType(type);
    return true;
}

} // namespace qk
