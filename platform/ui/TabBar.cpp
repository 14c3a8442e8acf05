// TabBar: QTabBar wrapper; each tab carries its page id as data. Changes
// made by code do not call the select handler.
#include "platform/ui/TabBar.h"

#include <QTabBar>
#include <QVariant>

namespace qk {

TabBar::TabBar(Window* parent, WinBits style) : Control(parent, new QTabBar, style)
{
    GetQTabBar()->setExpanding(false);
    GetQTabBar()->setUsesScrollButtons(true);
    // Qt also emits currentChanged when tabs are inserted or removed; m_settingTab, set around
    // every change made here, keeps those from reaching Select.
    QObject::connect(GetQTabBar(), &QTabBar::currentChanged, [this](int) {
        if (!m_settingTab)
            Select();
    });
}

QTabBar* TabBar::GetQTabBar() const
{
    return static_cast<QTabBar*>(GetQWidget());
}

void TabBar::InsertPage(uint16_t pageId, const String& text, uint16_t pos)
{
    QTabBar* bar = GetQTabBar();
    // Id 0 is refused since GetPageId answers 0 past the end; an id already present is ignored.
    if (!bar || pageId == 0 || GetPagePos(pageId) != TABBAR_PAGE_NOTFOUND)
        return;
    m_settingTab = true;
    // Heading texts are shown as they are: "&" is no mnemonic here.
    const QString shown = QString::fromStdString(text).replace('&', "&&");
    // A position past the count, TABBAR_APPEND included, appends.
    const int index = bar->insertTab(pos >= bar->count() ? bar->count() : pos, shown);
    // The page id lives in the tab's data, so it moves with the tab when others are inserted or
    // removed; GetPagePos finds it by scanning.
    bar->setTabData(index, QVariant(uint(pageId)));
    m_settingTab = false;
}

void TabBar::RemovePage(uint16_t pageId)
{
    const uint16_t pos = GetPagePos(pageId);
    if (pos == TABBAR_PAGE_NOTFOUND)
        return;
    m_settingTab = true;
    GetQTabBar()->removeTab(pos);
    m_settingTab = false;
}

void TabBar::Clear()
{
    QTabBar* bar = GetQTabBar();
    if (!bar)
        return;
    m_settingTab = true;
    while (bar->count() > 0)
        bar->removeTab(bar->count() - 1);
    m_settingTab = false;
}

uint16_t TabBar::GetPageCount() const
{
    return GetQTabBar() ? uint16_t(GetQTabBar()->count()) : 0;
}

uint16_t TabBar::GetPageId(uint16_t pos) const
{
    QTabBar* bar = GetQTabBar();
    return bar && pos < bar->count() ? uint16_t(bar->tabData(pos).toUInt()) : 0;
}

uint16_t TabBar::GetPagePos(uint16_t pageId) const
{
    // A linear scan over every tab's data; the first tab carrying the id wins.
    for (uint16_t i = 0; i < GetPageCount(); ++i)
        if (GetPageId(i) == pageId)
            return i;
    return TABBAR_PAGE_NOTFOUND;
}

String TabBar::GetPageText(uint16_t pageId) const
{
    const uint16_t pos = GetPagePos(pageId);
    return pos == TABBAR_PAGE_NOTFOUND
               ? String()
               : String(GetQTabBar()->tabText(pos).replace("&&", "&").toStdString());
}

void TabBar::SetCurPageId(uint16_t pageId)
{
    const uint16_t pos = GetPagePos(pageId);
    if (pos == TABBAR_PAGE_NOTFOUND)
        return;
    m_settingTab = true;
    GetQTabBar()->setCurrentIndex(pos);
    m_settingTab = false;
}

uint16_t TabBar::GetCurPageId() const
{
    QTabBar* bar = GetQTabBar();
    // Qt reports -1 when there are no tabs, which becomes 0 here.
    return bar && bar->currentIndex() >= 0 ? GetPageId(uint16_t(bar->currentIndex())) : 0;
}

void TabBar::Select()
{
    // Runs only for switches the user makes, through the signal connected in the constructor.
    CallHdl(m_selectHdl, this);
}

} // namespace qk
