// QkxZoomItem: a zoom setting: a kind (a percentage, or one of the fitted
// kinds), the percentage, and the set of choices a zoom dialog offers.
#pragma once

#include "platform/framework/ZfxPoolItem.h"

namespace qk {

enum class QkxZoomType : uint16_t {
    PERCENT = 0,   // the value is a percentage
    OPTIMAL = 1,   // fit the selection (the objects)
    WHOLEPAGE = 2, // fit the whole page (picture)
    PAGEWIDTH = 3, // fit the page width
};

// Choices a zoom dialog offers (the value set of the item).
inline constexpr uint16_t QKX_ZOOM_ENABLE_50 = 0x0001;
inline constexpr uint16_t QKX_ZOOM_ENABLE_75 = 0x0002;
inline constexpr uint16_t QKX_ZOOM_ENABLE_100 = 0x0004;
inline constexpr uint16_t QKX_ZOOM_ENABLE_150 = 0x0008;
inline constexpr uint16_t QKX_ZOOM_ENABLE_200 = 0x0010;
inline constexpr uint16_t QKX_ZOOM_ENABLE_OPTIMAL = 0x1000;
inline constexpr uint16_t QKX_ZOOM_ENABLE_WHOLEPAGE = 0x2000;
inline constexpr uint16_t QKX_ZOOM_ENABLE_PAGEWIDTH = 0x4000;
inline constexpr uint16_t QKX_ZOOM_ENABLE_ALL = 0x701F;

class QkxZoomItem : public ZfxPoolItem {
public:
    explicit QkxZoomItem(QkxZoomType type = QkxZoomType::PERCENT, uint16_t value = 100,
                         uint16_t which = 0)
        : ZfxPoolItem(which), m_type(type), m_value(value)
    {
    }
    ZFX_DECL_TYPE()
    static std::unique_ptr<ZfxPoolItem> CreateDefault(uint16_t which);

    [[nodiscard]] QkxZoomType GetType() const { return m_type; }
    void SetType(QkxZoomType type) { m_type = type; }
    [[nodiscard]] uint16_t GetValue() const { return m_value; }
    void SetValue(uint16_t value) { m_value = value; }
    [[nodiscard]] uint16_t GetValueSet() const { return m_valueSet; }
    void SetValueSet(uint16_t set) { m_valueSet = set; }

    [[nodiscard]] bool operator==(const ZfxPoolItem& other) const override;
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Clone() const override;
    // Stream form: u16 value, u16 type, u16 value set.
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Create(QkStream& stream,
                                                      uint16_t version) const override;
    QkStream& Store(QkStream& stream, uint16_t version) const override;
    // "<value>" for a percentage, "<value>:<type>" for the fitted kinds.
    [[nodiscard]] String GetValueText() const override;
    bool PutValueText(std::string_view text) override;

private:
    QkxZoomType m_type;
    uint16_t m_value;
    uint16_t m_valueSet = QKX_ZOOM_ENABLE_ALL;
};

} // namespace qk
