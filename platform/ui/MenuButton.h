// MenuButton: a push button that opens a popup menu below itself; choosing
// an item calls the button's select handler.
#pragma once

#include "platform/ui/PushButton.h"

namespace qk {

class PopupMenu;

class MenuButton : public PushButton {
public:
    MenuButton(Window* parent, WinBits style = 0);
    // The menu shown on a click (not owned; null: none).
    void SetPopupMenu(PopupMenu* menu) { m_menu = menu; }
    [[nodiscard]] PopupMenu* GetPopupMenu() const { return m_menu; }
    // Called after an item was chosen; GetCurItemId names it.
    void SetSelectHdl(Hdl h) { m_selectHdl = std::move(h); }
    [[nodiscard]] uint16_t GetCurItemId() const { return m_curItemId; }
    // Opens the menu (the click handler, when set, runs first).
    void Click() override;

private:
    PopupMenu* m_menu = nullptr;
    Hdl m_selectHdl;
    uint16_t m_curItemId = 0;
};

} // namespace qk
