// SearchTextPage: the full-text search and its results in title order.
#include "help/window/SearchTextPage.h"

#include "help/HelpDocInfo.h"
#include "help/TopicTable.h"
#include "help/search/SearchMonitor.h"
#include "help/search/WordIndex.h"
#include "help/window/SearchDialog.h"
#include "help/window/SearchMonitorWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/RadioButton.h"

namespace qk {

SearchTextPage::SearchTextPage(Window* parent, const ResMgr& mgr, uint32_t id, SearchDialog* dialog)
    : SearchPage(parent, mgr, id, dialog)
{
    // The Display button shares the list's double-click handler, so both open the selected result;
    // it starts disabled because the list is still empty.
    if (auto* b = GetControl<Button>(ID_DISPLAY)) {
        b->SetClickHdl(Link::Make<&SearchTextPage::TopicDoubleClickHdl>(this));
        b->Enable(false);
    }
    // Search starts disabled; SearchTextModifyHdl enables it once the words hold a character other
    // than '*' and blank.
    if (auto* b = GetControl<Button>(ID_SEARCH)) {
        b->SetClickHdl(Link::Make<&SearchTextPage::SearchButtonHdl>(this));
        b->Enable(false);
    }
    // The words box and the result list hand Return to this page only while they have the focus.
    if (auto* text = GetControl<ComboBox>(ID_TEXT)) {
        text->SetModifyHdl(Link::Make<&SearchTextPage::SearchTextModifyHdl>(this));
        WatchFocus(text);
        text->GrabFocus();
    }
    if (auto* list = GetControl<ListBox>(ID_RESULTS)) {
        list->SetDoubleClickHdl(Link::Make<&SearchTextPage::TopicDoubleClickHdl>(this));
        WatchFocus(list);
    }
    // Searching the previous results needs a search that found something, so that mode stays off
    // until SearchButtonHdl enables it.
    if (auto* previous = GetControl<Control>(ID_MODE_PREVIOUS))
        previous->Enable(false);
    if (auto* all = GetControl<RadioButton>(ID_MODE_ALL))
        all->Check(true);
    // The label's resource text is kept so that each search shows it followed by that search's
    // words, not the words of the search before.
    if (auto* label = GetControl<Control>(ID_RESULT_LABEL))
        aResultLabel = label->GetText();
    HelpDocInfo* info = dialog->GetDocInfo();
    WordIndex* index = info ? info->GetWordIndex() : nullptr;
    // The box is enabled only while the document has no valid word index.
    if (auto* useIndex = GetControl<Control>(ID_USE_INDEX))
        useIndex->Enable(!(index && index->IsValid()));
}

SearchTextPage::~SearchTextPage() = default;

void SearchTextPage::SetSearchText(const String& text)
{
    if (auto* combo = GetControl<ComboBox>(ID_TEXT))
        combo->SetText(text);
    SearchTextModifyHdl(nullptr);
}

long SearchTextPage::SearchTextModifyHdl(void*)
{
    auto* combo = GetControl<ComboBox>(ID_TEXT);
    const String text = combo ? combo->GetText() : String();
    // Example: "* *" and "" give npos and leave Search disabled; "a*" finds 'a' and enables it.
    const bool words = text.find_first_not_of("* ") != String::npos;
    if (auto* b = GetControl<Control>(ID_SEARCH))
        b->Enable(words);
    return 0;
}

long SearchTextPage::SearchButtonHdl(void*)
{
    HelpDocInfo* info = pDialog->GetDocInfo();
    auto* combo = GetControl<ComboBox>(ID_TEXT);
    auto* list = GetControl<ListBox>(ID_RESULTS);
    if (!info || !combo || !list)
        return 0;
    pDialog->EnableInput(false);
    list->Clear();
    const String text = combo->GetText();
    if (auto* label = GetControl<Control>(ID_RESULT_LABEL))
        label->SetText(aResultLabel + text);
    auto* current = GetControl<RadioButton>(ID_MODE_CURRENT);
    auto* previous = GetControl<RadioButton>(ID_MODE_PREVIOUS);
    // The current topic takes precedence over the previous results, which take precedence over all
    // topics; when neither radio button is checked or found, every topic is searched.
    const SearchMode mode = current && current->IsChecked()     ? SearchMode::CURRENT_TOPIC
                            : previous && previous->IsChecked() ? SearchMode::PREVIOUS_RESULTS
                                                                : SearchMode::ALL_TOPICS;
    auto* useIndexBox = GetControl<CheckBox>(ID_USE_INDEX);
    WordIndex* index = info->GetWordIndex();
    // A valid index is always used; without one, the index is used only when the box is checked.
    const bool useIndex = (index && index->IsValid()) || (useIndexBox && useIndexBox->IsChecked());
    const Link found = Link::Make<&SearchTextPage::TextFoundHdl>(this);
    // The monitor lives for this search; only its Cancel takes input.
    m_monitor = std::make_unique<SearchMonitorWindow>(pDialog);
    const bool hit = info->StartSearch(text, mode, useIndex, &found, &m_monitor->GetMonitor());
    // The monitor is destroyed as soon as StartSearch returns, so GetMonitor is null outside a
    // search.
    m_monitor.reset();
    // The index is read again because StartSearch ran in between; once a valid index was used, the
    // box is cleared and disabled.
    index = info->GetWordIndex();
    if (useIndex && index && index->IsValid() && useIndexBox) {
        useIndexBox->Check(false);
        useIndexBox->Enable(false);
    }
    const bool any = list->GetEntryCount() > 0;
    if (any)
        list->SelectEntryPos(0);
    if (previous) {
        previous->Enable(any);
        // With no results the previous-results mode is disabled, so a checked one falls back to
        // all topics.
        if (!any && previous->IsChecked())
            if (auto* all = GetControl<RadioButton>(ID_MODE_ALL))
                all->Check(true);
    }
    if (auto* b = GetControl<Control>(ID_DISPLAY))
        b->Enable(any);
    bool known = false;
    // The words join the combo box's history only if no entry equals them exactly.
    for (uint16_t i = 0; i < combo->GetEntryCount() && !known; ++i)
        known = combo->GetEntry(i) == text;
    if (!known)
        combo->InsertEntry(text);
    pDialog->EnableInput(true);
    pDialog->SetSearchText(text);
    // A hit in the current topic opens the first result at once; it was selected above.
    if (hit && mode == SearchMode::CURRENT_TOPIC && any)
        TopicDoubleClickHdl(nullptr);
    return 0;
}

long SearchTextPage::TextFoundHdl(void*)
{
    HelpDocInfo* info = pDialog->GetDocInfo();
    auto* list = GetControl<ListBox>(ID_RESULTS);
    if (!info || !list || !info->pTopicTable)
        return 0;
    // The results are kept in title order; the one new title goes where the
    // list first differs from them.
    for (size_t i = 0; i < info->aSearchResults.size() && i < LISTBOX_APPEND - 1; ++i) {
        // Example: results titled A, B, C and a list A, C: i = 0 matches, i = 1 finds C where B
        // belongs, and B is inserted at 1. A topic the table lacks gives an empty title.
        Topic* topic = info->pTopicTable->Get(info->aSearchResults[i]);
        const String title = topic ? info->GetTitle(topic) : String();
        if (i >= list->GetEntryCount() || list->GetEntry(uint16_t(i)) != title) {
            list->InsertEntry(title, uint16_t(i));
            break;
        }
    }
    return 0;
}

long SearchTextPage::TopicDoubleClickHdl(void*)
{
    HelpDocInfo* info = pDialog->GetDocInfo();
    auto* list = GetControl<ListBox>(ID_RESULTS);
    if (!info || !list)
        return 0;
    // The list position indexes aSearchResults, which holds only because TextFoundHdl keeps the
    // list in the results' order; no selection, or a position past the results, does nothing.
    const uint16_t pos = list->GetSelectEntryPos();
    if (pos == LISTBOX_ENTRY_NOTFOUND || pos >= info->aSearchResults.size())
        return 0;
    pDialog->SetChoice(info->aSearchResults[pos], String());
    pDialog->EndDialog(SearchDialog::RESULT_TEXT);
    return 0;
}

void SearchTextPage::ProcessRETURN()
{
    auto* list = GetControl<ListBox>(ID_RESULTS);
    auto* search = GetControl<Control>(ID_SEARCH);
    if (list && list->HasFocus())
        TopicDoubleClickHdl(nullptr);
    else if (search && search->IsEnabled()) // no search of '*' and blanks alone
        SearchButtonHdl(nullptr);
}

} // namespace qk
