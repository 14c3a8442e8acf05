// ZfxPopupWindow: a small window a toolbox button opens below itself (a
// sub-toolbox, a colour choice); it closes when the user clicks elsewhere
// or picks something, and then calls PopupModeEnd.
#pragma once

#include "platform/ui/FloatingWindow.h"

#include <cstdint>
#include <memory>

namespace qk {

class ToolBox;
class ZfxBindings;
class ZfxToolBoxControl;

class ZfxPopupWindow : public FloatingWindow {
public:
    ZfxPopupWindow(uint16_t slot, Window* parent, ZfxBindings& bindings);
    ~ZfxPopupWindow() override;

    [[nodiscard]] uint16_t GetId() const { return m_slot; }
    [[nodiscard]] ZfxBindings& GetBindings() const { return m_bindings; }
    // Shows the window below the button of this slot in `box` (or at the
    // pointer when the box has no such button) until EndPopupMode.
    void StartPopupMode(ToolBox* box, uint16_t flags);
    void EndPopupMode();
    [[nodiscard]] bool IsInPopupMode() const { return m_inPopupMode; }
    // The popup mode ended (by EndPopupMode or a click elsewhere).
    virtual void PopupModeEnd();
    // A copy that stays open on its own (a torn-off toolbox); the default none.
    virtual std::unique_ptr<ZfxPopupWindow> Clone() const;

    // The control that opened it, told when the popup closes.
    void SetOwnerControl(ZfxToolBoxControl* control) { m_owner = control; }

private:
    class HideWatcher;
    void Hidden();

    uint16_t m_slot;
    ZfxBindings& m_bindings;
    ZfxToolBoxControl* m_owner = nullptr;
    std::unique_ptr<HideWatcher> m_watcher;
    bool m_inPopupMode = false;
};

} // namespace qk
