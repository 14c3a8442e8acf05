// ZfxAllEnumItem: one position of an enumeration (a list choice, a kind);
// any 16-bit value is allowed.
#pragma once

#include "platform/framework/ZfxPoolItem.h"

namespace qk {

class ZfxAllEnumItem : public ZfxPoolItem {
public:
    explicit ZfxAllEnumItem(uint16_t which = 0, uint16_t value = 0)
        : ZfxPoolItem(which), m_value(value)
    {
    }
    ZFX_DECL_TYPE()
    static std::unique_ptr<ZfxPoolItem> CreateDefault(uint16_t which);

    [[nodiscard]] uint16_t GetValue() const { return m_value; }
    void SetValue(uint16_t value) { m_value = value; }

    [[nodiscard]] bool operator==(const ZfxPoolItem& other) const override;
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Clone() const override;
    // Stream form: u16.
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Create(QkStream& stream,
                                                      uint16_t version) const override;
    QkStream& Store(QkStream& stream, uint16_t version) const override;
    [[nodiscard]] String GetValueText() const override;
    bool PutValueText(std::string_view text) override;

private:
    uint16_t m_value;
};

} // namespace qk
