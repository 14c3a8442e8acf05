// TabBar: a row of tabs without pages (the heading tabs under a topic view);
// each tab has a page id and a text, and a click makes it current.
#pragma once

#include "platform/ui/Control.h"

class QTabBar;

namespace qk {

inline constexpr uint16_t TABBAR_APPEND = 0xFFFF;
inline constexpr uint16_t TABBAR_PAGE_NOTFOUND = 0xFFFF;

class TabBar : public Control {
public:
    explicit TabBar(Window* parent, WinBits style = 0);

    void InsertPage(uint16_t pageId, const String& text, uint16_t pos = TABBAR_APPEND);
    void RemovePage(uint16_t pageId);
    void Clear();
    [[nodiscard]] uint16_t GetPageCount() const;
    [[nodiscard]] uint16_t GetPageId(uint16_t pos) const;     // 0 past the end
    [[nodiscard]] uint16_t GetPagePos(uint16_t pageId) const; // TABBAR_PAGE_NOTFOUND when absent
    [[nodiscard]] String GetPageText(uint16_t pageId) const;

    // Makes a tab current without calling the select handler.
    void SetCurPageId(uint16_t pageId);
    [[nodiscard]] uint16_t GetCurPageId() const;
    // Called with the bar when the user makes another tab current.
    void SetSelectHdl(Hdl h) { m_selectHdl = std::move(h); }
    virtual void Select();

    [[nodiscard]] QTabBar* GetQTabBar() const;

private:
    Hdl m_selectHdl;
    bool m_settingTab = false;
};

} // namespace qk
