// QkxLineColorToolBoxControl: a toolbox button for a colour slot (line,
// fore or back colour): its picture shows the colour below it, and it opens
// the colour table; a pick runs the slot with an XLineColorItem.
#pragma once

#include "platform/framework/visual/ZfxToolBoxControl.h"
#include "platform/graphics/Color.h"

namespace qk {

class ZfxModule;

class QkxLineColorToolBoxControl : public ZfxToolBoxControl {
public:
    QkxLineColorToolBoxControl(uint16_t slot, ToolBox& box, ZfxBindings& bindings);
    static std::unique_ptr<ZfxToolBoxControl> CreateImpl(uint16_t slot, ToolBox& box,
                                                         ZfxBindings& bindings);
    static void RegisterControl(uint16_t slot, ZfxModule& module);

    void StateChanged(uint16_t slot, uint16_t state, const ZfxPoolItem* item) override;
    [[nodiscard]] uint16_t GetPopupWindowType() const override { return 1; }
    std::unique_ptr<ZfxPopupWindow> CreatePopupWindow() override;
    [[nodiscard]] Color GetColor() const { return m_color; }

private:
    void ShowColor();

    Color m_color = COL_BLACK;
};

} // namespace qk
