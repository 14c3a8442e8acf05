// ZfxToolBoxControl: the button (or embedded window) of one slot in a
// toolbox: shows the slot's state and runs the slot when pressed, or opens a
// popup window with more tools. Modules register their own kinds per slot.
#pragma once

#include "platform/framework/ZfxControllerItem.h"

#include <cstdint>
#include <memory>

namespace qk {

class ToolBox;
class Window;
class ZfxPopupWindow;

class ZfxToolBoxControl : public ZfxControllerItem {
public:
    ZfxToolBoxControl(uint16_t slot, ToolBox& box, ZfxBindings& bindings);
    ~ZfxToolBoxControl() override;

    // The framework's default kind (a plain button).
    static std::unique_ptr<ZfxToolBoxControl> CreateImpl(uint16_t slot, ToolBox& box,
                                                         ZfxBindings& bindings);

    [[nodiscard]] ToolBox& GetToolBox() const { return m_box; }
    // Enables or disables the button and shows a bool item as its checked state.
    void StateChanged(uint16_t slot, uint16_t state, const ZfxPoolItem* item) override;
    // A window shown in place of the button; the default has none.
    virtual std::unique_ptr<Window> CreateItemWindow(Window* parent);
    // 0: the button runs the slot; anything else: it opens CreatePopupWindow.
    [[nodiscard]] virtual uint16_t GetPopupWindowType() const { return 0; }
    virtual std::unique_ptr<ZfxPopupWindow> CreatePopupWindow();
    // The button was pressed: runs the slot, or opens the popup.
    virtual void Select(uint16_t modifiers);

    // The popup opened last, while it is open.
    [[nodiscard]] ZfxPopupWindow* GetPopupWindow() const { return m_popup.get(); }
    // Keeps the popup while it is open (the popup tells when it closes).
    void SetPopupWindow(std::unique_ptr<ZfxPopupWindow> popup);
    void PopupClosed();

private:
    ToolBox& m_box;
    std::unique_ptr<ZfxPopupWindow> m_popup;
    std::unique_ptr<ZfxPopupWindow> m_closedPopup;
};

} // namespace qk
