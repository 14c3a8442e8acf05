// QkxColorTableItem: hands a colour table to the controls and child windows
// that show it (which id 10179 by default); copies share the table.
#pragma once

#include "platform/framework/QkxColorTable.h"
#include "platform/framework/ZfxPoolItem.h"

#include <memory>

namespace qk {

inline constexpr uint16_t ZFX_SID_COLOR_TABLE = 10179;

class QkxColorTableItem : public ZfxPoolItem {
public:
    explicit QkxColorTableItem(std::shared_ptr<const QkxColorTable> table = nullptr,
                               uint16_t which = ZFX_SID_COLOR_TABLE)
        : ZfxPoolItem(which), m_table(std::move(table))
    {
    }
    ZFX_DECL_TYPE()
    static std::unique_ptr<ZfxPoolItem> CreateDefault(uint16_t which);

    [[nodiscard]] const std::shared_ptr<const QkxColorTable>& GetColorTable() const
    {
        return m_table;
    }

    // Equal when both share the same table.
    [[nodiscard]] bool operator==(const ZfxPoolItem& other) const override;
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Clone() const override;
    // Stream form: u16 count, then per colour its name (String form) and
    // colour (QkxColorItem::WriteColor); counts above MAX_ENTRIES are refused.
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Create(QkStream& stream,
                                                      uint16_t version) const override;
    QkStream& Store(QkStream& stream, uint16_t version) const override;
    // Tables have no macro form.
    [[nodiscard]] String GetValueText() const override { return {}; }
    bool PutValueText(std::string_view) override { return false; }

private:
    std::shared_ptr<const QkxColorTable> m_table;
};

} // namespace qk
