// ZimLineControl: a toolbox control whose item window is a LineMetricField
// for one paint attribute; ZimLineWidthControl and ZimLineRoundControl
// name the slot and the attribute.
#pragma once

#include "imageedit/module/LineMetricField.h"

#include "platform/framework/visual/ZfxToolBoxControl.h"

namespace zim {

class ZimLineControl : public qk::ZfxToolBoxControl {
public:
    ZimLineControl(uint16_t slot, qk::ToolBox& box, qk::ZfxBindings& bindings, uint16_t which);
    ~ZimLineControl() override;

    std::unique_ptr<qk::Window> CreateItemWindow(qk::Window* parent) override;
    // Disabled (state 1) with an empty text, the value (state 32), or an
    // empty text.
    void StateChanged(uint16_t slot, uint16_t state, const qk::ZfxPoolItem* item) override;
    [[nodiscard]] LineMetricField* GetField() const { return m_field; }

private:
    uint16_t m_which;
    LineMetricField* m_field = nullptr; // the item window, owned by the toolbox manager
};

} // namespace zim
