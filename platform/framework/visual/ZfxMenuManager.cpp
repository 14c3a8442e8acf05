// ZfxMenuManager: one controller per menu item with a slot id.
#include "platform/framework/visual/ZfxMenuManager.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxControllerItem.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PopupMenu.h"

namespace qk {

// Each Item is a controller for one slot that mirrors the slot's state in the menu directly
// holding that item.
class ZfxMenuManager::Item : public ZfxControllerItem {
public:
    Item(uint16_t slot, Menu& menu, ZfxBindings& bindings)
        : ZfxControllerItem(slot, bindings), m_menu(menu)
    {
    }
    void StateChanged(uint16_t slot, uint16_t state, const ZfxPoolItem* item) override
    {
        // Any state other than disabled enables the item, and the check mark changes only for a
        // set bool item; other states and item types leave the check as it was.
        m_menu.EnableItem(slot, state != ZFX_ITEM_DISABLED);
        if (const auto* on = state == ZFX_ITEM_SET ? ZfxItemCast<ZfxBoolItem>(item) : nullptr)
            m_menu.CheckItem(slot, on->GetValue());
    }

private:
    Menu& m_menu;
};

ZfxMenuManager::ZfxMenuManager(Menu& menu, ZfxBindings& bindings) : m_bindings(bindings)
{
    Bind(menu);
    menu.SetSelectHdl(Link::Make<&ZfxMenuManager::Selected>(this));
}

ZfxMenuManager::~ZfxMenuManager() = default;

void ZfxMenuManager::Bind(Menu& menu)
{
    // Submenus are walked recursively, so each controller is tied to the submenu that holds its
    // item; items with id 0 get no controller.
    for (uint16_t pos = 0; pos < menu.GetItemCount(); ++pos) {
        if (PopupMenu* sub = menu.GetPopupMenuAt(pos))
            Bind(*sub);
        else if (const uint16_t id = menu.GetItemId(pos))
            m_items.push_back(std::make_unique<Item>(id, menu, m_bindings));
    }
}

long ZfxMenuManager::Selected(Menu* menu)
{
    // Without a menu or with item id 0 nothing runs; otherwise the slot runs synchronously through
    // the application's dispatcher.
    const uint16_t id = menu ? menu->GetCurItemId() : 0;
    if (id)
        if (ZfxApplication* app = ZfxApplication::Get())
            app->GetDispatcher()->Execute(id, ZFX_CALLMODE_SYNCHRON);
    return 0;
}

} // namespace qk
