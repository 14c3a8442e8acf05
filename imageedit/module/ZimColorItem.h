// ZimColorItem: the fore and back colour pair the colour status-bar field
// shows. Stream form: the fore colour, then the back colour, each in the
// platform's colour stream form (QkxColorItem::WriteColor).
#pragma once

#include "platform/framework/ZfxIntegerItem.h"
#include "platform/graphics/Color.h"

namespace zim {

class ZimColorItem : public qk::ZfxInt16Item {
public:
    explicit ZimColorItem(uint16_t which = 0, qk::Color fore = qk::Color(0u),
                          qk::Color back = qk::Color(0u))
        : qk::ZfxInt16Item(which, 0), m_fore(fore), m_back(back)
    {
    }
    ZFX_DECL_TYPE()
    static std::unique_ptr<qk::ZfxPoolItem> CreateDefault(uint16_t which);

    [[nodiscard]] qk::Color GetForeColor() const { return m_fore; }
    [[nodiscard]] qk::Color GetBackColor() const { return m_back; }

    [[nodiscard]] bool operator==(const qk::ZfxPoolItem& other) const override;
    [[nodiscard]] std::unique_ptr<qk::ZfxPoolItem> Clone() const override;
    [[nodiscard]] std::unique_ptr<qk::ZfxPoolItem> Create(qk::QkStream& stream,
                                                          uint16_t version) const override;
    qk::QkStream& Store(qk::QkStream& stream, uint16_t version) const override;

private:
    qk::Color m_fore;
    qk::Color m_back;
};

} // namespace zim
