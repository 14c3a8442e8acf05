// QkxColorItem: a colour value (paint colours, colour choices).
#pragma once

#include "platform/framework/ZfxPoolItem.h"
#include "platform/graphics/Color.h"

namespace qk {

class QkxColorItem : public ZfxPoolItem {
public:
    explicit QkxColorItem(uint16_t which = 0, Color value = COL_BLACK)
        : ZfxPoolItem(which), m_value(value)
    {
    }
    ZFX_DECL_TYPE()
    static std::unique_ptr<ZfxPoolItem> CreateDefault(uint16_t which);

    [[nodiscard]] Color GetValue() const { return m_value; }
    void SetValue(Color value) { m_value = value; }

    [[nodiscard]] bool operator==(const ZfxPoolItem& other) const override;
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Clone() const override;
    // Stream form: the colour as u32 (WriteColor).
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Create(QkStream& stream,
                                                      uint16_t version) const override;
    QkStream& Store(QkStream& stream, uint16_t version) const override;
    // "#RRGGBB", or "transparent".
    [[nodiscard]] String GetValueText() const override;
    bool PutValueText(std::string_view text) override;

    // The platform's colour stream form: u32 0x00RRGGBB, bit 31 set for "no
    // colour" (transparent). ReadColor leaves black on a stream error.
    static QkStream& WriteColor(QkStream& stream, Color c);
    static Color ReadColor(QkStream& stream);

private:
    Color m_value;
};

} // namespace qk
