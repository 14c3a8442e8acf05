// PopupMenu: QMenu wrapper; Execute runs through the interaction sink.
#include "platform/ui/PopupMenu.h"

#include "platform/ui/Application.h"
#include "platform/ui/InteractionSink.h"

#include <QMenu>

namespace qk {

PopupMenu::PopupMenu() : m_menu(new QMenu) {}

PopupMenu::PopupMenu(const ResMgr& mgr, uint32_t id) : PopupMenu()
{
    Build(mgr, id);
}

PopupMenu::~PopupMenu()
{
    Clear();
    delete m_menu.data();
}

QWidget* PopupMenu::GetQWidget() const
{
    return m_menu.data();
}

uint16_t PopupMenu::Execute(Window* parent, Point posPixel)
{
    if (m_executing)
        return 0; // a second run of an open menu is refused
    m_executing = true;
    const unsigned long before = GetSelectCount();
    Application::EnterModalMode();
    const uint16_t id = InteractionSink::Get().ExecutePopupMenu(*this, parent, posPixel);
    Application::LeaveModalMode();
    m_executing = false;
    // The Qt sink's click has selected the item already; a sink that only
    // answers an id has not.
    if (id != 0 && GetSelectCount() == before && !SelectItem(id))
        return 0;
    return id;
}

} // namespace qk
