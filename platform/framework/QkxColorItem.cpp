// QkxColorItem: a u32 on the stream, "#RRGGBB" in macros.
#include "platform/framework/QkxColorItem.h"

#include "platform/tools/QkStream.h"

#include <charconv>
#include <cstdio>

namespace qk {

namespace {
// Marks "no colour" in the stream form; the low 24 bits carry RGB otherwise.
constexpr uint32_t TRANSPARENT_BIT = 0x80000000u;
}

ZFX_IMPL_ITEM_TYPE(QkxColorItem, ZfxPoolItem);

std::unique_ptr<ZfxPoolItem> QkxColorItem::CreateDefault(uint16_t which)
{
    return std::make_unique<QkxColorItem>(which);
}

bool QkxColorItem::operator==(const ZfxPoolItem& other) const
{
    // The cast runs only after the base comparison has returned true.
    return ZfxPoolItem::operator==(other) &&
           static_cast<const QkxColorItem&>(other).m_value == m_value;
}

std::unique_ptr<ZfxPoolItem> QkxColorItem::Clone() const
{
    return std::make_unique<QkxColorItem>(*this);
}

std::unique_ptr<ZfxPoolItem> QkxColorItem::Create(QkStream& stream, uint16_t) const
{
    // On a stream error the partly read value is discarded and null is returned.
    const Color c = ReadColor(stream);
    if (stream.GetError() != ERRCODE_NONE)
        return nullptr;
    return std::make_unique<QkxColorItem>(Which(), c);
}

QkStream& QkxColorItem::Store(QkStream& stream, uint16_t) const
{
    return WriteColor(stream, m_value);
}

QkStream& QkxColorItem::WriteColor(QkStream& stream, Color c)
{
    // A transparent colour is written as the bit alone; its RGB is not kept.
    return stream << (c.IsTransparent() ? TRANSPARENT_BIT : c.GetRGB());
}

Color QkxColorItem::ReadColor(QkStream& stream)
{
    uint32_t v = 0;
    stream >> v;
    // Any value with bit 31 set reads as transparent whatever its low bits hold.
    if (v & TRANSPARENT_BIT)
        return Color::Transparent();
    return Color(v);
}

String QkxColorItem::GetValueText() const
{
    if (m_value.IsTransparent())
        return String("transparent");
    char buf[8];
    // With "%06X", a value up to 0xFFFFFF gives "#" plus six digits plus the terminator, exactly
    // the eight bytes of `buf`: 0xFF8000 gives "#FF8000".
    std::snprintf(buf, sizeof buf, "#%06X", unsigned(m_value.GetRGB()));
    return String(buf);
}

bool QkxColorItem::PutValueText(std::string_view text)
{
    // "Transparent" and "TRANSPARENT" are accepted too.
    if (String(text).EqualsIgnoreCase("transparent")) {
        m_value = Color::Transparent();
        return true;
    }
    if (text.size() != 7 || text[0] != '#')
        return false;
    uint32_t rgb = 0;
    // Hex digits of either case are accepted; "#12G456" fails because parsing stops at "G" before
    // reaching the end.
    const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
    if (ec != std::errc() || end != text.data() + 7)
        return false;
    m_value = Color(rgb);
    return true;
}

} // namespace qk
