// TabControl: a container widget with a QTabBar on top and the current
// page's widget below it.
//
// Invariants:
//  1. The tab at position i carries pages_[i].id as its data.
//  2. Exactly the current page's TabPage is shown; every page fills the
//     area below the tab bar.
//  3. Handlers run only for switches the user (or SelectTabPage) makes;
//     changes made by code set settingTab_ so the tab bar's signal is ignored.
#include "platform/ui/TabControl.h"

#include "platform/ui/TabPage.h"

#include <QTabBar>
#include <QVariant>

namespace qk {

class TabControlWidget : public QWidget {
public:
    TabControlWidget() : bar(new QTabBar(this)) { bar->setDrawBase(true); }
    void SetOwner(TabControl* o) { owner = o; }
    QTabBar* bar;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (owner)
            owner->LayoutPages();
    }

private:
    TabControl* owner = nullptr;
};

namespace {
TabControlWidget* Container(const TabControl& t)
{
    return static_cast<TabControlWidget*>(t.GetQWidget());
}
} // namespace

TabControl::TabControl(Window* parent, WinBits style) : Control(parent, new TabControlWidget, style)
{
    Container(*this)->SetOwner(this);
    QObject::connect(GetQTabBar(), &QTabBar::currentChanged,
                     [this](int index) { TabClicked(index); });
}

TabControl::~TabControl()
{
    if (TabControlWidget* w = Container(*this))
        w->SetOwner(nullptr);
    // Pages belong to their makers: take their widgets out of ours first.
    for (Page& p : pages_)
        if (p.page) {
            p.page->tabControl_ = nullptr;
            if (p.page->GetQWidget() && p.page->GetQWidget()->parentWidget() == GetQWidget()) {
                p.page->Hide();
                p.page->GetQWidget()->setParent(nullptr);
            }
        }
}

void TabControl::Forget(const TabPage* page)
{
    for (Page& p : pages_)
        if (p.page == page)
            p.page = nullptr;
}

QTabBar* TabControl::GetQTabBar() const
{
    TabControlWidget* w = Container(*this);
    return w ? w->bar : nullptr;
}

TabControl::Page* TabControl::Find(uint16_t id)
{
    for (Page& p : pages_)
        if (p.id == id)
            return &p;
    return nullptr;
}

const TabControl::Page* TabControl::Find(uint16_t id) const
{
    return const_cast<TabControl*>(this)->Find(id);
}

void TabControl::InsertPage(uint16_t pageId, const String& text, uint16_t pos)
{
    if (pageId == 0 || Find(pageId) || !GetQTabBar())
        return;
    const size_t at = pos >= pages_.size() ? pages_.size() : pos;
    pages_.insert(pages_.begin() + long(at), Page{pageId, nullptr});
    settingTab_ = true;
    const int index = GetQTabBar()->insertTab(int(at), MnemonicText(text));
    GetQTabBar()->setTabData(index, QVariant(uint(pageId)));
    settingTab_ = false;
    if (curId_ == 0)
        SetCurPageId(pageId);
}

void TabControl::RemovePage(uint16_t pageId)
{
    const uint16_t pos = GetPagePos(pageId);
    if (pos == TAB_PAGE_NOTFOUND)
        return;
    if (TabPage* page = pages_[pos].page) {
        page->Hide();
        page->tabControl_ = nullptr;
    }
    pages_.erase(pages_.begin() + pos);
    settingTab_ = true;
    GetQTabBar()->removeTab(pos);
    settingTab_ = false;
    if (curId_ == pageId)
        SetCurPageId(pages_.empty() ? 0 : pages_[std::min<size_t>(pos, pages_.size() - 1)].id);
}

void TabControl::Clear()
{
    while (!pages_.empty())
        RemovePage(pages_.back().id);
}

uint16_t TabControl::GetPageId(uint16_t pos) const
{
    return pos < pages_.size() ? pages_[pos].id : 0;
}

uint16_t TabControl::GetPagePos(uint16_t pageId) const
{
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].id == pageId)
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
    t.replace("&&", QString(QChar(0xE000)));
    t.replace('&', '~');
    t.replace(QChar(0xE000), '&');
    return String(t.toStdString());
}

void TabControl::SetCurPageId(uint16_t pageId)
{
    const uint16_t pos = GetPagePos(pageId);
    if (pos == TAB_PAGE_NOTFOUND && pageId != 0)
        return;
    curId_ = pageId;
    if (pos != TAB_PAGE_NOTFOUND) {
        settingTab_ = true;
        GetQTabBar()->setCurrentIndex(pos);
        settingTab_ = false;
    }
    LayoutPages();
}

bool TabControl::SelectTabPage(uint16_t pageId)
{
    if (GetPagePos(pageId) == TAB_PAGE_NOTFOUND)
        return false;
    if (pageId == curId_)
        return true;
    if (!DeactivatePage())
        return false;
    if (Page* old = Find(curId_); old && old->page)
        old->page->DeactivatePage();
    SetCurPageId(pageId);
    ActivatePage();
    if (Page* cur = Find(curId_); cur && cur->page)
        cur->page->ActivatePage();
    LayoutPages();
    return true;
}

void TabControl::TabClicked(int index)
{
    if (settingTab_ || index < 0 || size_t(index) >= pages_.size())
        return;
    const uint16_t wanted = pages_[size_t(index)].id;
    if (!SelectTabPage(wanted)) {
        // Refused: the tab bar shows the current page again.
        SetCurPageId(curId_);
    }
}

void TabControl::SetTabPage(uint16_t pageId, TabPage* page)
{
    Page* p = Find(pageId);
    if (!p)
        return;
    if (p->page && p->page != page) {
        p->page->Hide();
        p->page->tabControl_ = nullptr;
    }
    p->page = page;
    if (page) {
        if (page->tabControl_ && page->tabControl_ != this)
            page->tabControl_->Forget(page);
        page->tabControl_ = this;
    }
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
    for (Page& p : pages_) {
        if (!p.page)
            continue;
        if (p.id == curId_) {
            p.page->SetPosSizePixel(area.TopLeft(), area.GetSize());
            p.page->Show();
        } else {
            p.page->Hide();
        }
    }
}

void TabControl::ActivatePage()
{
    CallHdl(activateHdl_, this);
}

bool TabControl::DeactivatePage()
{
    return !deactivateHdl_.IsSet() || CallHdl(deactivateHdl_, this) != 0;
}

} // namespace qk
