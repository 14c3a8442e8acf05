// PopupMenu: QMenu wrapper; Execute runs through the interaction sink.
#include "platform/ui/PopupMenu.h"

#include "platform/ui/Application.h"
#include "platform/ui/InteractionSink.h"

#include <QMenu>

namespace qk {

PopupMenu::PopupMenu() : menu_(new QMenu) {}

PopupMenu::PopupMenu(const ResMgr& mgr, uint32_t id) : PopupMenu()
{
    Build(mgr, id);
}

PopupMenu::~PopupMenu()
{
    Clear();
    delete menu_.data();
}

QWidget* PopupMenu::GetQWidget() const
{
    return menu_.data();
}

uint16_t PopupMenu::Execute(Window* parent, Point posPixel)
{
    if (executing_)
        return 0; // a second run of an open menu is refused
    executing_ = true;
    const unsigned long before = GetSelectCount();
    Application::EnterModalMode();
    const uint16_t id = InteractionSink::Get().ExecutePopupMenu(*this, parent, posPixel);
    Application::LeaveModalMode();
    executing_ = false;
    // The Qt sink's click has selected the item already; a sink that only
    // answers an id has not.
    if (id != 0 && GetSelectCount() == before && !SelectItem(id))
        return 0;
    return id;
}

} // namespace qk
