// ZfxIntegerItem: a whole number of a fixed width: the 16- and 32-bit,
// signed and unsigned items (ZfxInt16Item, ZfxUInt16Item, ZfxInt32Item,
// ZfxUInt32Item). Each width is a type of its own.
#pragma once

#include "platform/framework/ZfxPoolItem.h"

#include <cstdint>
#include <type_traits>

namespace qk {

template <typename T> class ZfxIntegerItem : public ZfxPoolItem {
    static_assert(std::is_integral_v<T> && (sizeof(T) == 2 || sizeof(T) == 4));

public:
    using ValueType = T;
    explicit ZfxIntegerItem(uint16_t which = 0, T value = 0) : ZfxPoolItem(which), m_value(value) {}
    ZFX_DECL_TYPE()
    static std::unique_ptr<ZfxPoolItem> CreateDefault(uint16_t which);

    [[nodiscard]] T GetValue() const { return m_value; }
    void SetValue(T value) { m_value = value; }

    [[nodiscard]] bool operator==(const ZfxPoolItem& other) const override;
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Clone() const override;
    // Stream form: the value in the stream's number format and width.
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Create(QkStream& stream,
                                                      uint16_t version) const override;
    QkStream& Store(QkStream& stream, uint16_t version) const override;
    [[nodiscard]] String GetValueText() const override;
    bool PutValueText(std::string_view text) override;

private:
    T m_value;
};

using ZfxInt16Item = ZfxIntegerItem<int16_t>;
using ZfxUInt16Item = ZfxIntegerItem<uint16_t>;
using ZfxInt32Item = ZfxIntegerItem<int32_t>;
using ZfxUInt32Item = ZfxIntegerItem<uint32_t>;

template <> const ZfxType ZfxIntegerItem<int16_t>::TYPE;
template <> const ZfxType ZfxIntegerItem<uint16_t>::TYPE;
template <> const ZfxType ZfxIntegerItem<int32_t>::TYPE;
template <> const ZfxType ZfxIntegerItem<uint32_t>::TYPE;

extern template class ZfxIntegerItem<int16_t>;
extern template class ZfxIntegerItem<uint16_t>;
extern template class ZfxIntegerItem<int32_t>;
extern template class ZfxIntegerItem<uint32_t>;

} // namespace qk
