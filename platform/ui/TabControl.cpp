// TabControl: a container widget with a QTabBar on top and the current
// page's widget below it.
//
// Invariants:
//  1. The tab at position i carries m_pages[i].id as its data.
//  2. Exactly the current page's TabPage is shown, and it fills the area
//     below the tab bar.
//  3. Handlers run only for switches the user (or SelectTabPage) makes;
//     changes made by code set m_settingTab so the tab bar's signal is ignored.
#include "platform/ui/TabControl.h"

#include "platform/tools/Assert.h"
#include "platform/ui/TabPage.h"

#include <QTabBar>
#include <QVariant>

namespace qk {

// The Qt widget behind the control: it holds the QTabBar as a Qt child and, while an owner is set,
// relays each resize to LayoutPages so the bar and the current page follow the size.
class TabControlWidget : public QWidget {
public:
    TabControlWidget() : m_bar(new QTabBar(this)) { m_bar->setDrawBase(true); }
    void SetOwner(TabControl* o) { m_owner = o; }
    QTabBar* m_bar;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (m_owner)
            m_owner->LayoutPages();
    }

private:
    TabControl* m_owner = nullptr;
};

namespace {
// The constructor hands Control a TabControlWidget, which this cast relies on.
TabControlWidget* Container(const TabControl& t)
{
    return static_cast<TabControlWidget*>(t.GetQWidget());
}
} // namespace

TabControl::TabControl(Window* parent, WinBits style) : Control(parent, new TabControlWidget, style)
{
    Container(*this)->SetOwner(this);
    // Every currentChanged goes to TabClicked, which drops those raised while m_settingTab is set.
    QObject::connect(GetQTabBar(), &QTabBar::currentChanged,
                     [this](int index) { TabClicked(index); });
}

TabControl::~TabControl()
{
    // With the owner cleared the widget no longer calls LayoutPages on this control.
    if (TabControlWidget* w = Container(*this))
        w->SetOwner(nullptr);
    // Pages belong to their makers: take their widgets out of ours first.
    for (Page& p : m_pages)
        if (p.page) {
            // Unlinked pages no longer reach back to this control; only widgets still parented
            // here are taken out, so Qt's deletion of child widgets does not take the pages along.
            p.page->m_tabControl = nullptr;
            if (p.page->GetQWidget() && p.page->GetQWidget()->parentWidget() == GetQWidget()) {
                p.page->Hide();
                p.page->GetQWidget()->setParent(nullptr);
            }
        }
}

// Every slot holding the page is cleared, but its tabs stay, so their ids have a tab and no page.
void TabControl::Forget(const TabPage* page)
{
    bool held = false;
    for (Page& p : m_pages)
        if (p.page == page) {
            p.page = nullptr;
            held = true;
        }
    QK_ASSERT(held, "TabControl::Forget", "a page pointing to a tab control is one of its pages");
}

QTabBar* TabControl::GetQTabBar() const
{
    TabControlWidget* w = Container(*this);
    return w ? w->m_bar : nullptr;
}

TabControl::Page* TabControl::Find(uint16_t id)
{
    for (Page& p : m_pages)
        if (p.id == id)
            return &p;
    return nullptr;
}

const TabControl::Page* TabControl::Find(uint16_t id) const
{
    // Shares the non-const search; nothing is changed through the result here.
    return const_cast<TabControl*>(this)->Find(id);
}

void TabControl::InsertPage(uint16_t pageId, const String& text, uint16_t pos)
{
    // Id 0 is refused since m_curId 0 means no current page; an id already present, or a missing
    // tab bar, makes the call do nothing.
    if (pageId == 0 || Find(pageId) || !GetQTabBar())
        return;
    // The vector and the tab bar get the same position, which keeps invariant 1.
    const size_t at = pos >= m_pages.size() ? m_pages.size() : pos;
    m_pages.insert(m_pages.begin() + long(at), Page{pageId, nullptr});
    // Inserting the first tab makes Qt emit currentChanged; m_settingTab keeps TabClicked from
    // treating it as a click.
    m_settingTab = true;
    const int index = GetQTabBar()->insertTab(int(at), MnemonicText(text));
    GetQTabBar()->setTabData(index, QVariant(uint(pageId)));
    m_settingTab = false;
    // The first page inserted becomes current without handlers; later inserts leave the current
    // page as it is.
    if (m_curId == 0)
        SetCurPageId(pageId);
}

void TabControl::RemovePage(uint16_t pageId)
{
    const uint16_t pos = GetPagePos(pageId);
    if (pos == TAB_PAGE_NOTFOUND)
        return;
    // The page is hidden and unlinked, but neither deleted nor reparented.
    if (TabPage* page = m_pages[pos].page) {
        page->Hide();
        page->m_tabControl = nullptr;
    }
    m_pages.erase(m_pages.begin() + pos);
    m_settingTab = true;
    GetQTabBar()->removeTab(pos);
    m_settingTab = false;
    // The page that moved into the removed position becomes current, else the new last one: with
    // A, B, C, removing current C makes B current; removing current A makes B current. No handlers
    // run.
    if (m_curId == pageId)
        SetCurPageId(m_pages.empty() ? 0 : m_pages[std::min<size_t>(pos, m_pages.size() - 1)].id);
}

void TabControl::Clear()
{
    // Each removal goes through RemovePage, so every page is unlinked and no current page is left.
    while (!m_pages.empty())
        RemovePage(m_pages.back().id);
}

uint16_t TabControl::GetPageId(uint16_t pos) const
{
    return pos < m_pages.size() ? m_pages[pos].id : 0;
}

uint16_t TabControl::GetPagePos(uint16_t pageId) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].id == pageId)
            return uint16_t(i);
    return TAB_PAGE_NOTFOUND;
}

void TabControl::SetPageText(uint16_t pageId, const String& text)
{
    const uint16_t pos = GetPagePos(pageId);
    if (pos != TAB_PAGE_NOTFOUND)
        GetQTabBar()->setTabText(pos, MnemonicText(text));
}

String TabControl::GetPageText(uint16_t pageId) const
{
    const uint16_t pos = GetPagePos(pageId);
    if (pos == TAB_PAGE_NOTFOUND)
        return String();
    QString t = GetQTabBar()->tabText(pos);
    // Ampersand pairs are parked on a private-use character while single ones become '~', then the
    // pairs come back as single '&': "A&&B &Copy" gives "A&B ~Copy".
    t.replace("&&", QString(QChar(0xE000)));
    t.replace('&', '~');
    t.replace(QChar(0xE000), '&');
    return String(t.toStdString());
}

void TabControl::SetCurPageId(uint16_t pageId)
{
    const uint16_t pos = GetPagePos(pageId);
    // An unknown nonzero id is ignored; 0 clears the current page, and LayoutPages then hides
    // every page.
    if (pos == TAB_PAGE_NOTFOUND && pageId != 0)
        return;
    m_curId = pageId;
    if (pos != TAB_PAGE_NOTFOUND) {
        m_settingTab = true;
        GetQTabBar()->setCurrentIndex(pos);
        m_settingTab = false;
    }
    LayoutPages();
}

bool TabControl::SelectTabPage(uint16_t pageId)
{
    QK_ASSERT(!m_settingTab, "TabControl::SelectTabPage",
              "no handler runs for a switch made by code (3)");
    if (GetPagePos(pageId) == TAB_PAGE_NOTFOUND)
        return false;
    // Selecting the current page succeeds without running any handler.
    if (pageId == m_curId)
        return true;
    // The control's deactivate handler is asked first; when it refuses nothing changes, and the
    // old page's own DeactivatePage is not called.
    if (!DeactivatePage())
        return false;
    // Order: the old page deactivates, the switch happens, then the control's activate handler and
    // the new page's ActivatePage run.
    if (Page* old = Find(m_curId); old && old->page)
        old->page->DeactivatePage();
    SetCurPageId(pageId);
    ActivatePage();
    if (Page* cur = Find(m_curId); cur && cur->page)
        cur->page->ActivatePage();
    LayoutPages();
    return true;
}

void TabControl::TabClicked(int index)
{
    // Signals raised by code, and indexes out of range such as -1 when the bar empties, are
    // dropped.
    if (m_settingTab || index < 0 || size_t(index) >= m_pages.size())
        return;
    const uint16_t wanted = m_pages[size_t(index)].id;
    if (!SelectTabPage(wanted)) {
        // Refused: the tab bar shows the current page again.
        SetCurPageId(m_curId);
    }
}

void TabControl::SetTabPage(uint16_t pageId, TabPage* page)
{
    Page* p = Find(pageId);
    if (!p)
        return;
    // A different page already in the slot is hidden and unlinked, not deleted.
    if (p->page && p->page != page) {
        p->page->Hide();
        p->page->m_tabControl = nullptr;
    }
    p->page = page;
    if (page) {
        // A page linked to another control is forgotten there first, so that control's slot no
        // longer points at it.
        if (page->m_tabControl && page->m_tabControl != this)
            page->m_tabControl->Forget(page);
        page->m_tabControl = this;
    }
    // Reparenting puts the page's widget inside this one, where LayoutPages positions it.
    if (page && page->GetQWidget() && page->GetQWidget()->parentWidget() != GetQWidget())
        page->GetQWidget()->setParent(GetQWidget());
    LayoutPages();
}

TabPage* TabControl::GetTabPage(uint16_t pageId) const
{
    const Page* p = Find(pageId);
    return p ? p->page : nullptr;
}

Rectangle TabControl::GetTabPageRectPixel() const
{
    const Size out = GetOutputSizePixel();
    // The tab bar takes its preferred height at the top and pages get the rest, never negative: an
    // output 300 high with a 28-pixel bar gives an area from y 28 that is 272 high.
    const long top = GetQTabBar() ? GetQTabBar()->sizeHint().height() : 0;
    return Rectangle(Point(0, top), Size(out.width, std::max(0L, out.height - top)));
}

void TabControl::LayoutPages()
{
    QTabBar* bar = GetQTabBar();
    if (!bar)
        return;
    const Size out = GetOutputSizePixel();
    bar->setGeometry(0, 0, int(out.width), bar->sizeHint().height());
    const Rectangle area = GetTabPageRectPixel();
    QK_ASSERT(size_t(bar->count()) == m_pages.size(), "TabControl::LayoutPages",
              "one tab per page (1)");
    for (size_t i = 0; i < m_pages.size(); ++i)
        QK_ASSERT(bar->tabData(int(i)).toUInt() == m_pages[i].id, "TabControl::LayoutPages",
                  "the tab at position i carries page i's id (1)");
    for (Page& p : m_pages) {
        if (!p.page)
            continue;
        if (p.id == m_curId) {
            // Only the current page is placed and shown; every other attached page is hidden.
            p.page->SetPosSizePixel(area.TopLeft(), area.GetSize());
            p.page->Show();
        } else {
            p.page->Hide();
        }
    }
#ifdef QK_ENABLE_ASSERTS
    for (const Page& p : m_pages)
        if (p.page && p.page->GetQWidget())
            QK_ASSERT(p.page->GetQWidget()->isHidden() == (p.id != m_curId),
                      "TabControl::LayoutPages", "exactly the current page is shown (2)");
#endif
}

void TabControl::ActivatePage()
{
    CallHdl(m_activateHdl, this);
}

bool TabControl::DeactivatePage()
{
    return !m_deactivateHdl.IsSet() || CallHdl(m_deactivateHdl, this) != 0;
}

} // namespace qk
