// Menu: item model kept in step with a QMenu or QMenuBar.
//
// Invariants:
//  1. Every item has exactly one QAction, a child of the menu's Qt widget and
//     at the item's position; the action carries the item id as its data.
//  2. The item model is the truth: after Qt toggles a checkable action on a
//     click, the action is set back from the model (MIB_AUTOCHECK toggles
//     the model first).
//  3. A submenu knows the menu it hangs under (m_parentMenu); whichever of
//     the two goes first unhooks the other, so no pointer dangles.
#include "platform/ui/Menu.h"

#include "platform/resources/ResMgr.h"
#include "platform/tools/Assert.h"
#include "platform/ui/Control.h"
#include "platform/ui/PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace qk {

namespace {
// Counts every item selection in every menu, by click or SelectItem, before any handler runs.
unsigned long gSelectCount = 0;
} // namespace

// One entry of the model; a separator uses only the separator flag and its action.
struct Menu::Item {
    uint16_t id = 0;
    bool separator = false;
    String text, accelText;
    MenuItemBits bits = 0;
    bool enabled = true;
    bool checked = false;
    // popup is set for every submenu; ownedPopup is set too only when the item made the submenu
    // itself, and destroys it with the item.
    PopupMenu* popup = nullptr;            // borrowed or owned below
    std::unique_ptr<PopupMenu> ownedPopup; // submenus built from a resource
    QAction* action = nullptr;             // child of the menu's widget
};

Menu::~Menu()
{
    // Submenus are unhooked first, so those destroyed with the items later never call Drop on this
    // menu.
    for (auto& item : m_items)
        if (item->popup)
            item->popup->m_parentMenu = nullptr;
    // The parent stops pointing at this menu before it goes.
    if (m_parentMenu)
        m_parentMenu->Drop(this);
}

Menu::Menu() = default;

unsigned long Menu::GetSelectCount()
{
    return gSelectCount;
}

void Menu::Build(const ResMgr& mgr, uint32_t id)
{
    std::optional<ResMenu> res = mgr.GetMenu(id);
    if (!res) {
        m_error = mgr.GetError();
        // Falls back to a message naming the file and the menu id when the manager gives no error
        // text.
        if (m_error.empty())
            m_error = String(mgr.GetFileName() + ": no menu " + std::to_string(id));
        return;
    }
    for (const ResMenuItem& ri : res->items)
        AddFromResource(ri);
}

void Menu::AddFromResource(const ResMenuItem& ri)
{
    if (ri.separator) {
        InsertSeparator();
        return;
    }
    InsertItem(ri.id, ri.text, ri.checkable ? MIB_CHECKABLE : 0);
    // The item just inserted by the call above.
    Item& item = *m_items.back();
    if (!ri.accelText.empty())
        SetAccelText(ri.id, ri.accelText);
    if (!ri.submenu.empty()) {
        // The submenu is filled recursively before it is hooked under this item and owned by it.
        auto sub = std::make_unique<PopupMenu>();
        for (const ResMenuItem& child : ri.submenu)
            sub->AddFromResource(child);
        PopupMenu* raw = sub.get();
        item.ownedPopup = std::move(sub);
        item.popup = raw;
        raw->m_parentMenu = this;
        item.action->setMenu(raw->GetQMenu());
    }
}

void Menu::InsertItem(uint16_t id, const String& text, MenuItemBits bits, uint16_t pos)
{
    auto item = std::make_unique<Item>();
    item->id = id;
    item->text = text;
    item->bits = bits;
    // Attach runs before the insert because it looks up the item now at `pos` to place the new
    // action before it.
    Attach(*item, pos);
    // Any position past the end appends; with three items and pos 1 the new action goes before the
    // old second one, and the item takes index 1.
    const size_t at = pos >= m_items.size() ? m_items.size() : pos;
    m_items.insert(m_items.begin() + long(at), std::move(item));
}

void Menu::InsertSeparator(uint16_t pos)
{
    auto item = std::make_unique<Item>();
    item->separator = true;
    Attach(*item, pos);
    const size_t at = pos >= m_items.size() ? m_items.size() : pos;
    m_items.insert(m_items.begin() + long(at), std::move(item));
}

void Menu::Attach(Item& item, uint16_t pos)
{
    QWidget* w = GetQWidget();
    item.action = new QAction(w);
    // The action carries the id, as invariant 1 demands.
    item.action->setData(QVariant(uint(item.id)));
    item.action->setSeparator(item.separator);
    // Separators are never selectable, so only real items route their trigger to Selected.
    if (!item.separator) {
        const uint16_t id = item.id;
        QObject::connect(item.action, &QAction::triggered, [this, id] { Selected(id); });
    }
    // A position at or past the end appends the action.
    QAction* before = pos < m_items.size() ? m_items[pos]->action : nullptr;
    w->insertAction(before, item.action);
    Sync(item);
}

void Menu::Sync(Item& item)
{
    QAction* a = item.action;
    if (!a || item.separator)
        return;
    // Text after a tab shows in Qt's shortcut column, so the accelerator text lines up on the
    // right.
    QString label = MnemonicText(item.text);
    if (!item.accelText.empty())
        label += '\t' + QString::fromStdString(item.accelText);
    a->setText(label);
    a->setEnabled(item.enabled);
    // An item stays checkable while it is checked, so a check set by CheckItem on a plain item
    // still shows.
    a->setCheckable((item.bits & (MIB_CHECKABLE | MIB_AUTOCHECK)) || item.checked);
    a->setChecked(item.checked);
    QK_ASSERT(a->data().toUInt() == item.id && a->parent() == GetQWidget(), "Menu::Sync",
              "invariant 1: an item's action is the menu widget's child carrying its id");
    QK_ASSERT(a->isChecked() == item.checked, "Menu::Sync",
              "invariant 2: the action shows the model's checked state");
}

void Menu::RemoveItem(uint16_t pos)
{
    if (pos >= m_items.size())
        return;
    std::unique_ptr<Item> item = std::move(m_items[pos]);
    m_items.erase(m_items.begin() + pos);
    // The submenu no longer lists this menu as its parent; an owned one is destroyed with `item`
    // when this scope ends.
    if (item->popup)
        item->popup->m_parentMenu = nullptr;
    delete item->action;
}

void Menu::Clear()
{
    // Removing from the end keeps every remaining position valid.
    while (!m_items.empty())
        RemoveItem(uint16_t(m_items.size() - 1));
}

uint16_t Menu::GetItemId(uint16_t pos) const
{
    // Out of range answers 0, the id SelectItem never selects.
    return pos < m_items.size() ? m_items[pos]->id : 0;
}

uint16_t Menu::GetItemPos(uint16_t id) const
{
    // Separators are skipped; with duplicate ids the first item wins.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (!m_items[i]->separator && m_items[i]->id == id)
            return uint16_t(i);
    return MENU_ITEM_NOTFOUND;
}

MenuItemType Menu::GetItemType(uint16_t pos) const
{
    if (pos >= m_items.size())
        return MenuItemType::DontKnow;
    return m_items[pos]->separator ? MenuItemType::Separator : MenuItemType::String;
}

Menu::Item* Menu::Find(uint16_t id) const
{
    const uint16_t pos = GetItemPos(id);
    return pos == MENU_ITEM_NOTFOUND ? nullptr : m_items[pos].get();
}

void Menu::SetItemText(uint16_t id, const String& text)
{
    if (Item* i = Find(id)) {
        i->text = text;
        Sync(*i);
    }
}

String Menu::GetItemText(uint16_t id) const
{
    const Item* i = Find(id);
    return i ? i->text : String();
}

void Menu::SetAccelText(uint16_t id, const String& text)
{
    if (Item* i = Find(id)) {
        i->accelText = text;
        Sync(*i);
    }
}

String Menu::GetAccelText(uint16_t id) const
{
    const Item* i = Find(id);
    return i ? i->accelText : String();
}

void Menu::EnableItem(uint16_t id, bool enable)
{
    if (Item* i = Find(id)) {
        i->enabled = enable;
        Sync(*i);
    }
}

bool Menu::IsItemEnabled(uint16_t id) const
{
    const Item* i = Find(id);
    return i && i->enabled;
}

void Menu::CheckItem(uint16_t id, bool check)
{
    if (Item* i = Find(id)) {
        i->checked = check;
        Sync(*i);
    }
}

bool Menu::IsItemChecked(uint16_t id) const
{
    const Item* i = Find(id);
    return i && i->checked;
}

MenuItemBits Menu::GetItemBits(uint16_t id) const
{
    const Item* i = Find(id);
    return i ? i->bits : 0;
}

void Menu::SetPopupMenu(uint16_t id, PopupMenu* popup)
{
    Item* i = Find(id);
    if (!i)
        return;
    // The old submenu is unhooked before an owned one is destroyed, so its destructor calls no
    // Drop on this menu.
    if (i->popup)
        i->popup->m_parentMenu = nullptr;
    i->ownedPopup.reset();
    i->popup = popup;
    if (popup) {
        // A submenu hangs under one menu only: the previous parent drops it first.
        if (popup->m_parentMenu && popup->m_parentMenu != this)
            popup->m_parentMenu->Drop(popup);
        popup->m_parentMenu = this;
    }
    i->action->setMenu(popup ? popup->GetQMenu() : nullptr);
}

PopupMenu* Menu::GetPopupMenu(uint16_t id) const
{
    const Item* i = Find(id);
    return i ? i->popup : nullptr;
}

PopupMenu* Menu::GetPopupMenuAt(uint16_t pos) const
{
    return pos < m_items.size() ? m_items[pos]->popup : nullptr;
}

void Menu::Drop(const Menu* popup)
{
    // Every item hanging this submenu is detached, not only the first.
    for (auto& item : m_items)
        if (item->popup && static_cast<const Menu*>(item->popup) == popup) {
            item->popup = nullptr;
            item->action->setMenu(nullptr);
        }
}

Menu* Menu::FindOwner(uint16_t id)
{
    // An item with a submenu does not own its id; own items are searched before the submenus,
    // depth first and in order.
    if (Item* i = Find(id); i && !i->popup)
        return this;
    for (auto& item : m_items)
        if (item->popup)
            if (Menu* m = item->popup->FindOwner(id))
                return m;
    return nullptr;
}

bool Menu::SelectItem(uint16_t id)
{
    // Id 0 is never selected; a disabled or unknown item answers false and nothing runs.
    Menu* owner = id ? FindOwner(id) : nullptr;
    if (!owner || !owner->IsItemEnabled(id))
        return false;
    owner->Selected(id);
    return true;
}

void Menu::Selected(uint16_t id)
{
    Item* i = Find(id);
    if (!i)
        return;
    ++gSelectCount;
    // The model toggles first; Sync then sets the action back from the model after Qt's own
    // toggle.
    if (i->bits & MIB_AUTOCHECK)
        i->checked = !i->checked;
    Sync(*i);
    m_curItemId = id;
    Select();
}

void Menu::Select()
{
    // A menu with its own handler answers the selection and stops it there.
    if (m_selectHdl.IsSet()) {
        CallHdl(m_selectHdl, this);
        return;
    }
    if (m_parentMenu) {
        QK_ASSERT(std::any_of(m_parentMenu->m_items.begin(), m_parentMenu->m_items.end(),
                              [this](const auto& it) { return it->popup == this; }),
                  "Menu::Select", "invariant 3: the menu above lists this submenu");
        // With no handler, the selected id climbs to the parent, and on up until a menu has a
        // handler or the top is reached.
        m_parentMenu->m_curItemId = m_curItemId;
        m_parentMenu->Select();
    }
}

} // namespace qk
