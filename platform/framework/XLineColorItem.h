// XLineColorItem: the line colour of the drawing attributes, a named colour
// (which id 1003 of the drawing-attribute pool by default).
#pragma once

#include "platform/framework/QkxColorItem.h"

namespace qk {

inline constexpr uint16_t XATTR_LINECOLOR = 1003;

class XLineColorItem : public QkxColorItem {
public:
    explicit XLineColorItem(String name = {}, Color value = COL_BLACK,
                            uint16_t which = XATTR_LINECOLOR)
        : QkxColorItem(which, value), m_name(std::move(name))
    {
    }
    ZFX_DECL_TYPE()
    static std::unique_ptr<ZfxPoolItem> CreateDefault(uint16_t which);

    [[nodiscard]] const String& GetName() const { return m_name; }
    void SetName(String name) { m_name = std::move(name); }

    [[nodiscard]] bool operator==(const ZfxPoolItem& other) const override;
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Clone() const override;
    // Stream form: the name (String form), then the colour.
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Create(QkStream& stream,
                                                      uint16_t version) const override;
    QkStream& Store(QkStream& stream, uint16_t version) const override;

private:
    String m_name;
};

} // namespace qk
