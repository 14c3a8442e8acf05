// ZfxStatusBarControl: shows the state of one slot in a field of the status
// bar (a text, or a field it draws itself) and runs the slot on a double
// click. Modules register their own kinds per slot id.
#pragma once

#include "platform/framework/ZfxControllerItem.h"
#include "platform/framework/ZfxType.h"

#include <cstdint>
#include <memory>

namespace qk {

class MouseEvent;
class StatusBar;
struct UserDrawEvent;

class ZfxStatusBarControl : public ZfxControllerItem {
public:
    ZfxStatusBarControl(uint16_t slot, StatusBar& bar, ZfxBindings& bindings);
    ~ZfxStatusBarControl() override;

    // The framework's default kind (a text field).
    static std::unique_ptr<ZfxStatusBarControl> CreateImpl(uint16_t slot, StatusBar& bar,
                                                           ZfxBindings& bindings);

    [[nodiscard]] StatusBar& GetStatusBar() const { return m_bar; }
    // The default shows a string item's text, else nothing.
    void StateChanged(uint16_t slot, uint16_t state, const ZfxPoolItem* item) override;
    // Draws a field of style SIB_USERDRAW; the default draws nothing.
    virtual void Paint(const UserDrawEvent& event);
    // A click in the field; the default runs the slot on a double click.
    virtual void Click(const MouseEvent& event);

private:
    StatusBar& m_bar;
};

} // namespace qk
