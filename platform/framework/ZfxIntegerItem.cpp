// ZfxIntegerItem: the four widths, instantiated once here with their type
// records.
#include "platform/framework/ZfxIntegerItem.h"

#include "platform/framework/ZfxValueText.h"
#include "platform/tools/QkStream.h"

namespace qk {

// The factory stored in each width's TYPE record; it builds an item with the given which and value
// 0.
template <typename T> std::unique_ptr<ZfxPoolItem> ZfxIntegerItem<T>::CreateDefault(uint16_t which)
{
    return std::make_unique<ZfxIntegerItem<T>>(which);
}

template <typename T> bool ZfxIntegerItem<T>::operator==(const ZfxPoolItem& other) const
{
    // The values are compared only after the base comparison holds, and the cast takes other as
    // the same width.
    return ZfxPoolItem::operator==(other) &&
           static_cast<const ZfxIntegerItem<T>&>(other).m_value == m_value;
}

template <typename T> std::unique_ptr<ZfxPoolItem> ZfxIntegerItem<T>::Clone() const
{
    return std::make_unique<ZfxIntegerItem<T>>(*this);
}

template <typename T>
std::unique_ptr<ZfxPoolItem> ZfxIntegerItem<T>::Create(QkStream& stream, uint16_t) const
{
    // Reads exactly sizeof(T) bytes' worth of T. On any stream error it returns null rather than
    // an item with a partial value. The new item keeps this item's Which, not the version.
    T v = 0;
    stream >> v;
    if (stream.GetError() != ERRCODE_NONE)
        return nullptr;
    return std::make_unique<ZfxIntegerItem<T>>(Which(), v);
}

template <typename T> QkStream& ZfxIntegerItem<T>::Store(QkStream& stream, uint16_t) const
{
    return stream << m_value;
}

template <typename T> String ZfxIntegerItem<T>::GetValueText() const
{
    // Widening to int64_t prints every width exactly, including the uint32_t maximum 4294967295.
    return String::CreateFromInt64(int64_t(m_value));
}

template <typename T> bool ZfxIntegerItem<T>::PutValueText(std::string_view text)
{
    // Parses straight into m_value; the return reports whether the text was accepted.
    return ParseValueText(text, m_value);
}

// Each width gets its own record, with its own name and default factory, and with
// ZfxPoolItem::TYPE as parent. constinit sets them at compile time, so lookups during static
// initialisation see them filled.
template <>
constinit const ZfxType ZfxIntegerItem<int16_t>::TYPE{"ZfxInt16Item", &ZfxPoolItem::TYPE,
                                                      &ZfxIntegerItem<int16_t>::CreateDefault};
template <>
constinit const ZfxType ZfxIntegerItem<uint16_t>::TYPE{"ZfxUInt16Item", &ZfxPoolItem::TYPE,
                                                       &ZfxIntegerItem<uint16_t>::CreateDefault};
template <>
constinit const ZfxType ZfxIntegerItem<int32_t>::TYPE{"ZfxInt32Item", &ZfxPoolItem::TYPE,
                                                      &ZfxIntegerItem<int32_t>::CreateDefault};
template <>
constinit const ZfxType ZfxIntegerItem<uint32_t>::TYPE{"ZfxUInt32Item", &ZfxPoolItem::TYPE,
                                                       &ZfxIntegerItem<uint32_t>::CreateDefault};

// These explicit instantiations match the extern declarations in the header, so the member
// definitions above exist only in this translation unit.
template class ZfxIntegerItem<int16_t>;
template class ZfxIntegerItem<uint16_t>;
template class ZfxIntegerItem<int32_t>;
template class ZfxIntegerItem<uint32_t>;

} // namespace qk
