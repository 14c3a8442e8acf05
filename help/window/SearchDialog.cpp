// SearchDialog: the pages are made on their first activation and kept.
#include "help/window/SearchDialog.h"

#include "help/HelpDLL.h"
#include "help/HelpDocInfo.h"
#include "help/HelpResId.h"
#include "help/HelpResIds.h"
#include "help/base/HelpKeywordList.h"
#include "help/window/SearchIndexPage.h"
#include "help/window/SearchTextPage.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/TabControl.h"

namespace qk {

// With no tab control the dialog is left without handlers or accelerator.
SearchDialog::SearchDialog(Window* parent, HelpDocInfo* info)
    : TabDialog(parent, HelpResources(), RID_SEARCH_DIALOG), pDocInfo(info)
{
    TabControl* tabs = GetTabControl();
    if (!tabs)
        return;
    HelpKeywordList* keywords = info ? info->GetKeywordList() : nullptr;
    // A document with no keyword list, or an empty one, has no index page, so only the text page
    // can be shown.
    if (!keywords || keywords->Count() == 0)
        tabs->RemovePage(RID_SEARCH_INDEX_PAGE);
    tabs->SetActivatePageHdl(Link::Make<&SearchDialog::ActivatePageHdl>(this));
    if (tabs->GetPageCount() > 0) {
        tabs->SetCurPageId(tabs->GetPageId(0));
        // Called directly so the first page exists before the dialog is shown.
        ActivatePageHdl(tabs);
    }
    // Return is routed through this accelerator. Execute and the destructor both remove it from
    // the application again.
    aAccel.InsertItem(ACCEL_RETURN, KeyCode(KEY_RETURN));
    aAccel.SetSelectHdl(Link::Make<&SearchDialog::AccelSelectHdl>(this));
}

// The tab control's raw page pointers are cleared before m_pages, destroyed after this body,
// deletes the pages.
SearchDialog::~SearchDialog()
{
    Application::RemoveAccel(&aAccel);
    if (TabControl* tabs = GetTabControl())
        for (const auto& [id, page] : m_pages)
            tabs->SetTabPage(id, nullptr);
}

short SearchDialog::Execute()
{
    const short result = TabDialog::Execute();
    Application::RemoveAccel(&aAccel);
    return result;
}

long SearchDialog::AccelSelectHdl(Accelerator* accel)
{
    // Any key other than Return answers 0. Return answers 1 even when no page exists yet.
    if (!accel || (accel->GetCurKeyCode().GetCode() & 0x0FFF) != KEY_RETURN)
        return 0;
    if (SearchPage* page = GetCurPage())
        page->ProcessRETURN();
    return 1;
}

void SearchDialog::EnableInput(bool enable)
{
    if (TabControl* tabs = GetTabControl())
        tabs->Enable(enable);
    if (Control* cancel = GetControl(ID_CANCEL))
        cancel->Enable(enable);
}

// Each id gets its page at most once. The tab control holds a raw pointer, and m_pages owns the
// page for the dialog's life, so pages keep their contents between runs. Ids other than the index
// and text pages get no page.
long SearchDialog::ActivatePageHdl(TabControl* tabs)
{
    const uint16_t id = tabs->GetCurPageId();
    if (tabs->GetTabPage(id))
        return 0;
    std::unique_ptr<SearchPage> page;
    if (id == RID_SEARCH_INDEX_PAGE)
        page = std::make_unique<SearchIndexPage>(tabs, HelpResources(), id, this);
    else if (id == RID_SEARCH_TEXT_PAGE)
        page = std::make_unique<SearchTextPage>(tabs, HelpResources(), id, this);
    if (!page)
        return 0;
    tabs->SetTabPage(id, page.get());
    m_pages[id] = std::move(page);
    return 0;
}

// Null for an id whose page has not been made yet.
SearchPage* SearchDialog::GetPage(uint16_t id) const
{
    const auto it = m_pages.find(id);
    return it == m_pages.end() ? nullptr : it->second.get();
}

SearchPage* SearchDialog::GetCurPage() const
{
    TabControl* tabs = GetTabControl();
    return tabs ? GetPage(tabs->GetCurPageId()) : nullptr;
}

// Nothing happens when the index page was removed for lack of keywords. Activating first ensures
// the page exists before it is searched. The cast confirms it is the index page.
void SearchDialog::SelectKeyword(const String& keyword)
{
    TabControl* tabs = GetTabControl();
    if (!tabs || tabs->GetPagePos(RID_SEARCH_INDEX_PAGE) == TAB_PAGE_NOTFOUND)
        return;
    tabs->SetCurPageId(RID_SEARCH_INDEX_PAGE);
    ActivatePageHdl(tabs);
    if (auto* page = dynamic_cast<SearchIndexPage*>(GetPage(RID_SEARCH_INDEX_PAGE)))
        page->SelectKey(keyword);
}

} // namespace qk
