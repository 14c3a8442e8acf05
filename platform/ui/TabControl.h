// TabControl: a row of tabs, each naming a page id, above the area where
// the current page's TabPage is shown. Pages are usually made on first
// activation and handed over with SetTabPage.
#pragma once

#include "platform/ui/Control.h"

#include <vector>

class QTabBar;

namespace qk {

class TabPage;

inline constexpr uint16_t TAB_APPEND = 0xFFFF;
inline constexpr uint16_t TAB_PAGE_NOTFOUND = 0xFFFF;

class TabControl : public Control {
public:
    explicit TabControl(Window* parent, WinBits style = 0);
    ~TabControl() override;

    void InsertPage(uint16_t pageId, const String& text, uint16_t pos = TAB_APPEND);
    // Removes the tab; its TabPage (not owned) is hidden and kept by its owner.
    void RemovePage(uint16_t pageId);
    void Clear();
    [[nodiscard]] uint16_t GetPageCount() const { return uint16_t(m_pages.size()); }
    [[nodiscard]] uint16_t GetPageId(uint16_t pos) const;     // 0 past the end
    [[nodiscard]] uint16_t GetPagePos(uint16_t pageId) const; // TAB_PAGE_NOTFOUND when absent
    void SetPageText(uint16_t pageId, const String& text);
    [[nodiscard]] String GetPageText(uint16_t pageId) const;

    // Makes a page current without calling the handlers (code does that
    // itself when it wants to); 0 when there are no pages.
    void SetCurPageId(uint16_t pageId);
    [[nodiscard]] uint16_t GetCurPageId() const { return m_curId; }
    // Switches pages as a click on the tab does: the deactivate handler may
    // refuse (answer 0); then the page becomes current and the activate
    // handler runs. False when refused or when the id is unknown.
    bool SelectTabPage(uint16_t pageId);

    // Shows `page` (borrowed; null removes it) for tab `pageId`.
    void SetTabPage(uint16_t pageId, TabPage* page);
    [[nodiscard]] TabPage* GetTabPage(uint16_t pageId) const;
    // The area pages are shown in, in this control's pixels.
    [[nodiscard]] Rectangle GetTabPageRectPixel() const;

    void SetActivatePageHdl(Hdl h) { m_activateHdl = std::move(h); }
    void SetDeactivatePageHdl(Hdl h) { m_deactivateHdl = std::move(h); }
    virtual void ActivatePage();
    // False keeps the current page; the default asks the deactivate handler
    // (an unset handler allows the switch).
    virtual bool DeactivatePage();

    [[nodiscard]] QTabBar* GetQTabBar() const;

private:
    friend class TabControlWidget;
    friend class TabPage;
    // A page going away: its tab stays, without a page.
    void Forget(const TabPage* page);
    struct Page {
        uint16_t id;
        TabPage* page;
    };
    void LayoutPages();
    void TabClicked(int index);
    Page* Find(uint16_t id);
    const Page* Find(uint16_t id) const;

    std::vector<Page> m_pages;
    uint16_t m_curId = 0;
    bool m_settingTab = false; // the tab bar is changed by code, not by a click
    Hdl m_activateHdl, m_deactivateHdl;
};

} // namespace qk
