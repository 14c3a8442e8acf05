// ZimColorStatusBarControl: the status-bar field that draws the fore
// colour as a square over the back colour's square.
#pragma once

#include "platform/framework/visual/ZfxStatusBarControl.h"
#include "platform/graphics/Color.h"

namespace qk {
class ZfxModule;
}

namespace zim {

class ZimColorStatusBarControl : public qk::ZfxStatusBarControl {
public:
    using ZfxStatusBarControl::ZfxStatusBarControl;
    ~ZimColorStatusBarControl() override;

    static void RegisterControl(uint16_t slot, qk::ZfxModule& module);
    static std::unique_ptr<qk::ZfxStatusBarControl> CreateImpl(uint16_t slot, qk::StatusBar& bar,
                                                               qk::ZfxBindings& bindings);
    // Takes the colours of a ZimColorItem; other items are ignored.
    void StateChanged(uint16_t slot, uint16_t state, const qk::ZfxPoolItem* item) override;
    void Paint(const qk::UserDrawEvent& event) override;

    [[nodiscard]] qk::Color GetForeColor() const { return m_fore; }
    [[nodiscard]] qk::Color GetBackColor() const { return m_back; }

private:
    qk::Color m_fore{0u};
    qk::Color m_back{0u};
};

} // namespace zim
