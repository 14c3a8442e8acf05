// ZfxBoolItem: an on/off value (checked commands, flags).
#pragma once

#include "platform/framework/ZfxPoolItem.h"

namespace qk {

class ZfxBoolItem : public ZfxPoolItem {
public:
    explicit ZfxBoolItem(uint16_t which = 0, bool value = false)
        : ZfxPoolItem(which), m_value(value)
    {
    }
    ZFX_DECL_TYPE()
    static std::unique_ptr<ZfxPoolItem> CreateDefault(uint16_t which);

    [[nodiscard]] bool GetValue() const { return m_value; }
    void SetValue(bool value) { m_value = value; }

    [[nodiscard]] bool operator==(const ZfxPoolItem& other) const override;
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Clone() const override;
    // Stream form: one byte, 0 or 1.
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Create(QkStream& stream,
                                                      uint16_t version) const override;
    QkStream& Store(QkStream& stream, uint16_t version) const override;
    // "TRUE"/"FALSE"; "1"/"0" and any case are read too.
    [[nodiscard]] String GetValueText() const override;
    bool PutValueText(std::string_view text) override;

private:
    bool m_value;
};

} // namespace qk
