// ZimPopupWindowTbx: the floating sub-toolbox a toolbox button opens: the
// module's toolbox resource in a popup window titled by the window
// resource. Under a horizontal toolbox the sub-toolbox runs vertically.
#pragma once

#include "platform/framework/visual/ZfxPopupWindow.h"
#include "platform/framework/visual/ZfxToolBoxManager.h"

#include <memory>

namespace zim {

class ZimPopupWindowTbx : public qk::ZfxPopupWindow {
public:
    ZimPopupWindowTbx(uint16_t slot, qk::WindowAlign parentAlign, uint16_t windowRes,
                      uint16_t toolboxRes, qk::ZfxBindings& bindings);
    ~ZimPopupWindowTbx() override;

    [[nodiscard]] std::unique_ptr<qk::ZfxPopupWindow> Clone() const override;
    void PopupModeEnd() override;
    // A one-pixel frame around the sub-toolbox.
    void Paint(const qk::Rectangle& rect) override;

    [[nodiscard]] qk::ZfxToolBoxManager& GetToolBoxManager() const { return *m_manager; }
    [[nodiscard]] qk::WindowAlign GetParentAlign() const { return m_parentAlign; }
    [[nodiscard]] uint16_t GetWindowResId() const { return m_windowRes; }
    [[nodiscard]] uint16_t GetToolBoxResId() const { return m_toolboxRes; }

private:
    std::unique_ptr<qk::ZfxToolBoxManager> m_manager;
    uint16_t m_windowRes;
    uint16_t m_toolboxRes;
    qk::WindowAlign m_parentAlign;
};

} // namespace zim
