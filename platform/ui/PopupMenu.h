// PopupMenu: a menu that opens at a point (context menus) or hangs under an
// item of another menu.
#pragma once

#include "platform/graphics/Point.h"
#include "platform/ui/Menu.h"

#include <QPointer>

#include <QMenu>

namespace qk {

class Window;

class PopupMenu : public Menu {
public:
    PopupMenu();
    // The menu of resource `id`; see IsValid().
    PopupMenu(const ResMgr& mgr, uint32_t id);
    ~PopupMenu() override;

    // Opens the menu at `posPixel` of `parent` (null: the screen) and waits
    // through the interaction sink. Answers the id of the item chosen (whose
    // menu's select handler has run), or 0 when the menu was dismissed.
    uint16_t Execute(Window* parent, Point posPixel);
    [[nodiscard]] bool IsInExecute() const { return m_executing; }

    [[nodiscard]] QMenu* GetQMenu() const { return m_menu.data(); }
    [[nodiscard]] QWidget* GetQWidget() const override;

private:
    QPointer<QMenu> m_menu;
    bool m_executing = false;
};

} // namespace qk
