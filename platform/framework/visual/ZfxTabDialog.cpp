// ZfxTabDialog: pages over the input set, the output set on OK.
#include "platform/framework/visual/ZfxTabDialog.h"

#include "platform/framework/visual/ZfxTabPage.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/TabControl.h"

namespace qk {

ZfxTabDialog::ZfxTabDialog(Window* parent, const ResMgr& mgr, uint32_t id, const ZfxItemSet& set)
    : TabDialog(parent, mgr, id), m_input(set)
{
}

ZfxTabDialog::~ZfxTabDialog()
{
    // Each page is detached from the tab control before the pages are destroyed, so the control
    // keeps no pointer to a freed page.
    if (TabControl* tc = GetTabControl())
        for (auto& [id, page] : m_pages)
            tc->SetTabPage(id, nullptr);
    m_pages.clear();
}

void ZfxTabDialog::AddTabPage(uint16_t pageId, ZfxTabPageCreateFunc create)
{
    TabControl* tc = GetTabControl();
    // Nothing happens without a tab control or a create function, or when the layout has no tab
    // with this id.
    if (!tc || !create || tc->GetPagePos(pageId) == TAB_PAGE_NOTFOUND)
        return;
    std::unique_ptr<ZfxTabPage> page = create(tc, m_input);
    if (!page)
        return;
    // PageCreated runs before Reset, so a derived dialog can give the page what it needs before it
    // reads the input set.
    PageCreated(pageId, *page);
    page->Reset(m_input);
    // The tab control gets only a pointer; the dialog owns the page, and adding the same id again
    // destroys the earlier page.
    tc->SetTabPage(pageId, page.get());
    m_pages[pageId] = std::move(page);
    // The new page becomes current when no tab is current or the current tab has no page yet.
    if (tc->GetCurPageId() == 0 || !tc->GetTabPage(tc->GetCurPageId()))
        tc->SetCurPageId(pageId);
}

void ZfxTabDialog::PageCreated(uint16_t, ZfxTabPage&) {}

ZfxTabPage* ZfxTabDialog::GetTabPage(uint16_t pageId) const
{
    auto it = m_pages.find(pageId);
    return it == m_pages.end() ? nullptr : it->second.get();
}

short ZfxTabDialog::Execute()
{
    m_output.reset();
    const short result = Dialog::Execute();
    if (result == RET_OK) {
        // The output uses the input's pool and ranges but holds no items; an open input set gives
        // an open output set over the same pool, and the pages then fill it in ascending page id.
        m_output = std::make_unique<ZfxItemSet>(m_input.GetPool(), m_input.GetRanges());
        if (m_input.IsOpen())
            *m_output = ZfxItemSet::Open(m_input.GetPool());
        for (auto& [id, page] : m_pages)
            page->FillItemSet(*m_output);
    }
    return result;
}

} // namespace qk
