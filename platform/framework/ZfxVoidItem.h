// ZfxVoidItem: an item without a value; it marks a which id as present
// (commands without arguments, placeholder defaults).
#pragma once

#include "platform/framework/ZfxPoolItem.h"

namespace qk {

class ZfxVoidItem : public ZfxPoolItem {
public:
    explicit ZfxVoidItem(uint16_t which = 0) : ZfxPoolItem(which) {}
    ZFX_DECL_TYPE()
    static std::unique_ptr<ZfxPoolItem> CreateDefault(uint16_t which);

    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Clone() const override;
    [[nodiscard]] std::unique_ptr<ZfxPoolItem> Create(QkStream& stream,
                                                      uint16_t version) const override;
    QkStream& Store(QkStream& stream, uint16_t version) const override;
    [[nodiscard]] String GetValueText() const override { return {}; }
    bool PutValueText(std::string_view text) override { return text.empty(); }
};

} // namespace qk
