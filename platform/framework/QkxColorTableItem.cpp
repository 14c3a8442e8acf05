// QkxColorTableItem: the table's colours on the stream.
#include "platform/framework/QkxColorTableItem.h"

#include "platform/framework/QkxColorItem.h"
#include "platform/tools/QkStream.h"

#include <algorithm>

namespace qk {

ZFX_IMPL_ITEM_TYPE(QkxColorTableItem, ZfxPoolItem);

std::unique_ptr<ZfxPoolItem> QkxColorTableItem::CreateDefault(uint16_t which)
{
    // The default item holds no table; Store writes it with a count of 0.
    return std::make_unique<QkxColorTableItem>(nullptr, which);
}

bool QkxColorTableItem::operator==(const ZfxPoolItem& other) const
{
    // Compares the shared pointers, so two separate tables with equal contents are still unequal.
    return ZfxPoolItem::operator==(other) &&
           static_cast<const QkxColorTableItem&>(other).m_table == m_table;
}

std::unique_ptr<ZfxPoolItem> QkxColorTableItem::Clone() const
{
    return std::make_unique<QkxColorTableItem>(*this);
}

std::unique_ptr<ZfxPoolItem> QkxColorTableItem::Create(QkStream& stream, uint16_t) const
{
    uint16_t count = 0;
    stream >> count;
    // Setting the error makes the loop below read nothing and the method return null.
    if (count > QkxColorTable::MAX_ENTRIES)
        stream.SetError(ERRCODE_IO_GENERAL);
    auto table = std::make_shared<QkxColorTable>();
    // The default constructor fills in the built-in colours, which are removed so that only
    // streamed entries remain.
    while (table->Count())
        table->Remove(0);
    for (uint16_t i = 0; i < count && stream.GetError() == ERRCODE_NONE; ++i) {
        String name;
        stream >> name;
        const Color c = QkxColorItem::ReadColor(stream);
        // Insert appends, so the stream order is kept.
        table->Insert({std::move(name), c});
    }
    if (stream.GetError() != ERRCODE_NONE)
        return nullptr;
    return std::make_unique<QkxColorTableItem>(std::move(table), Which());
}

QkStream& QkxColorTableItem::Store(QkStream& stream, uint16_t) const
{
    // Capped at MAX_ENTRIES (4096), which fits the u16 count and matches what Create accepts.
    const size_t count = m_table ? std::min(m_table->Count(), QkxColorTable::MAX_ENTRIES) : 0;
    stream << uint16_t(count);
    for (size_t i = 0; i < count; ++i) {
        const QkxColorEntry* e = m_table->Get(i);
        stream << e->name;
        QkxColorItem::WriteColor(stream, e->color);
    }
    return stream;
}

} // namespace qk
