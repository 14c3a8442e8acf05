// ZfxMenuManager: keeps the items of a menu bar (and its submenus) in step
// with the states of their slots: disabled slots grey out, bool states check
// the item; choosing an item runs its slot.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class Menu;
class ZfxBindings;

class ZfxMenuManager {
public:
    ZfxMenuManager(Menu& menu, ZfxBindings& bindings);
    ~ZfxMenuManager();
    ZfxMenuManager(const ZfxMenuManager&) = delete;
    ZfxMenuManager& operator=(const ZfxMenuManager&) = delete;

    [[nodiscard]] size_t GetBoundCount() const { return m_items.size(); }

private:
    class Item;
    void Bind(Menu& menu);
    long Selected(Menu* menu);

    ZfxBindings& m_bindings;
    std::vector<std::unique_ptr<Item>> m_items;
};

} // namespace qk
