// QkHMenuMgr: the viewer's menu bar and the handlers of its menus (File,
// Window, Edit, Bookmarks, View, Help); it follows the active document
// window (zoom check, bookmark items) and enables what needs a document.
#pragma once

#include "platform/ui/MenuBar.h"
#include "platform/ui/PopupMenu.h"

#include <cstdint>
#include <memory>

namespace qk::viewer {

class HelpDocMDI;
class HelpMainWin;

class QkHMenuMgr {
public:
    explicit QkHMenuMgr(HelpMainWin* frame);
    ~QkHMenuMgr();
    QkHMenuMgr(const QkHMenuMgr&) = delete;
    QkHMenuMgr& operator=(const QkHMenuMgr&) = delete;

    long FileMenuSelect(Menu* menu);
    long WindowMenuSelect(Menu* menu);
    long EditMenuSelect(Menu* menu);
    long BookmMenuSelect(Menu* menu);
    long ViewMenuSelect(Menu* menu);
    long HelpMenuSelect(Menu* menu);

    void CheckCurScale(long percent);
    void EnableWindowsMenu(bool enable);
    void EnablePrintMenu(bool enable);
    void EnablePrintGroup(bool enable);
    // Removes every menu-bar item added after construction.
    void UpdateMenuBar(bool unused);
    void UpdateBookmarks();

    [[nodiscard]] MenuBar* GetMenuBar() const { return pMenuBar.get(); }
    [[nodiscard]] PopupMenu& GetFileMenu() { return aFileMenu; }
    [[nodiscard]] PopupMenu& GetViewMenu() { return aViewMenu; }
    [[nodiscard]] PopupMenu& GetBookmMenu() { return aBookmMenu; }
    [[nodiscard]] PopupMenu& GetWindowMenu() { return aWindowMenu; }
    [[nodiscard]] uint16_t GetScaleItem() const { return nScaleItem; }
    // False when a menu resource is missing (GetError names it).
    [[nodiscard]] bool IsValid() const;

private:
    [[nodiscard]] static HelpDocMDI* ActiveDoc();
    void Print(uint16_t item);

    HelpMainWin* m_frame; // borrowed
    uint16_t nBarItemCount = 0;
    std::unique_ptr<MenuBar> pMenuBar;
    PopupMenu aFileMenu;
    PopupMenu aWindowMenu;
    PopupMenu aViewMenu;
    PopupMenu aEditMenu;
    PopupMenu aBookmMenu;
    PopupMenu aHelpMenu;
    uint16_t nScaleItem;
};

} // namespace qk::viewer
