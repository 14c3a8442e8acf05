// ZfxStringItem: a text value (file names, status texts, new-document kinds).
#pragma once

#include "platform/framework/ZfxPoolItem.h"

namespace qk {

class ZfxStringItem : public ZfxPoolItem {
public:
    explicit ZfxStringItem(uint16_t which = 0, String value = {})
        : ZfxPoolItem(which), m_value(std::move(value))
    {
    }
    ZFX_DECL_TYPE()
    static std::unique_ptr<ZfxPoolItem> CreateDefault(uint16_t which);

    [[nodiscard]] const String& GetValue() const { return m_value; }
    void SetValue(String value) { m_value = std::move(value); }

    [[nodiscard]] bool operator==(const ZfxPoolItem& other) const override;
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Clone() const override;
    // Stream form: the stream's String form (u16 length, bytes in its set).
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Create(QkStream& stream,
                                                      uint16_t version) const override;
    QkStream& Store(QkStream& stream, uint16_t version) const override;
    // The text as it is (macros quote it).
    [[nodiscard]] String GetValueText() const override { return m_value; }
    bool PutValueText(std::string_view text) override;

private:
    String m_value;
};

} // namespace qk
