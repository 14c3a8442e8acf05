// Menu: the items of a menu bar or popup menu (text, id, enabled and checked
// state, accelerator text, submenus) and the select handler they call.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/Hdl.h"

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QWidget;

namespace qk {

class PopupMenu;
class ResMgr;
struct ResMenuItem;

inline constexpr uint16_t MENU_APPEND = 0xFFFF;
inline constexpr uint16_t MENU_ITEM_NOTFOUND = 0xFFFF;

// Item bits.
using MenuItemBits = uint16_t;
inline constexpr MenuItemBits MIB_CHECKABLE = 0x0001; // shows a check mark when checked
inline constexpr MenuItemBits MIB_AUTOCHECK = 0x0002; // selecting it toggles the check mark

enum class MenuItemType { DontKnow, String, Separator };

class Menu {
public:
    virtual ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    // False when the menu was to be built from a resource that is missing or
    // malformed; GetError() then names the file and the id.
    [[nodiscard]] bool IsValid() const { return m_error.empty(); }
    [[nodiscard]] const String& GetError() const { return m_error; }

    // "~" in the text marks the mnemonic character.
    void InsertItem(uint16_t id, const String& text, MenuItemBits bits = 0,
                    uint16_t pos = MENU_APPEND);
    void InsertSeparator(uint16_t pos = MENU_APPEND);
    // Removes the item at `pos` (an owned submenu goes with it).
    void RemoveItem(uint16_t pos);
    void Clear();

    [[nodiscard]] uint16_t GetItemCount() const { return uint16_t(m_items.size()); }
    // The id at `pos`: 0 for separators and for positions past the end.
    [[nodiscard]] uint16_t GetItemId(uint16_t pos) const;
    [[nodiscard]] uint16_t GetItemPos(uint16_t id) const; // MENU_ITEM_NOTFOUND when absent
    [[nodiscard]] MenuItemType GetItemType(uint16_t pos) const;

    void SetItemText(uint16_t id, const String& text);
    [[nodiscard]] String GetItemText(uint16_t id) const;
    // The key shown beside the item ("Ctrl+O"); display only, the keys
    // themselves belong to an Accelerator.
    void SetAccelText(uint16_t id, const String& text);
    [[nodiscard]] String GetAccelText(uint16_t id) const;
    void EnableItem(uint16_t id, bool enable = true);
    [[nodiscard]] bool IsItemEnabled(uint16_t id) const;
    void CheckItem(uint16_t id, bool check = true);
    [[nodiscard]] bool IsItemChecked(uint16_t id) const;
    [[nodiscard]] MenuItemBits GetItemBits(uint16_t id) const;

    // Hangs `popup` (borrowed; null removes) under item `id`.
    void SetPopupMenu(uint16_t id, PopupMenu* popup);
    // The submenu under item `id` of this menu, or null.
    [[nodiscard]] PopupMenu* GetPopupMenu(uint16_t id) const;
    // The submenu under the item at `pos` (submenu titles may all have id 0).
    [[nodiscard]] PopupMenu* GetPopupMenuAt(uint16_t pos) const;

    // Called with this menu when one of its items is selected. A menu
    // without a handler passes its selections to the menu it hangs under.
    void SetSelectHdl(Hdl h) { m_selectHdl = std::move(h); }
    // The item selected last (valid inside the select handler).
    [[nodiscard]] uint16_t GetCurItemId() const { return m_curItemId; }

    // Selects item `id` of this menu or of a submenu as the user would;
    // false when no enabled item has that id.
    bool SelectItem(uint16_t id);

    // The Qt menu or menu bar this menu keeps in step.
    [[nodiscard]] virtual QWidget* GetQWidget() const = 0;

protected:
    Menu();
    // Fills the menu from resource `id`; records an error when it is absent.
    void Build(const ResMgr& mgr, uint32_t id);
    // The select handler; a menu without one hands the selection upward.
    virtual void Select();
    // Counts selections in the process, so a caller can tell whether one
    // happened while it waited.
    [[nodiscard]] static unsigned long GetSelectCount();

private:
    struct Item;
    void AddFromResource(const ResMenuItem& ri);
    Item* Find(uint16_t id) const;
    Menu* FindOwner(uint16_t id);
    void Attach(Item& item, uint16_t pos);
    void Sync(Item& item);
    void Selected(uint16_t id);
    void Drop(const Menu* popup);

    std::vector<std::unique_ptr<Item>> m_items;
    Hdl m_selectHdl;
    uint16_t m_curItemId = 0;
    Menu* m_parentMenu = nullptr; // the menu this one hangs under (borrowed)
    String m_error;
};

} // namespace qk
