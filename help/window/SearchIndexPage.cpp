// SearchIndexPage: the keyword field, the keywords, the chosen keyword's
// topics.
#include "help/window/SearchIndexPage.h"

#include "help/HelpDocInfo.h"
#include "help/HelpResId.h"
#include "help/TopicTable.h"
#include "help/base/HelpKeywordList.h"
#include "help/window/SearchDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"

namespace qk {

SearchIndexPage::SearchIndexPage(Window* parent, const ResMgr& mgr, uint32_t id,
                                 SearchDialog* dialog)
    : SearchPage(parent, mgr, id, dialog),
      aInternational(dialog->GetDocInfo() ? dialog->GetDocInfo()->nLanguage : LANGUAGE_SYSTEM)
{
    auto* edit = GetControl<Edit>(ID_KEYWORD);
    auto* keywords = GetControl<ListBox>(ID_KEYWORDS);
    auto* topics = GetControl<ListBox>(ID_TOPICS);
    // If any of the three controls is missing, the page gets no handlers and no keywords.
    if (!edit || !keywords || !topics)
        return;
    edit->SetModifyHdl(Link::Make<&SearchIndexPage::EditModifyHdl>(this));
    WatchFocus(edit);
    WatchFocus(keywords);
    WatchFocus(topics);
    keywords->SetSelectHdl(Link::Make<&SearchIndexPage::KeywordSelectHdl>(this));
    // A double click on a keyword lists its topics. A double click on a topic ends the dialog with
    // it, as Display does.
    keywords->SetDoubleClickHdl(Link::Make<&SearchIndexPage::ListButtonHdl>(this));
    topics->SetDoubleClickHdl(Link::Make<&SearchIndexPage::DisplayButtonHdl>(this));
    if (auto* b = GetControl<Button>(ID_DISPLAY)) {
        b->SetClickHdl(Link::Make<&SearchIndexPage::DisplayButtonHdl>(this));
        // Display stays off until ListButtonHdl has listed at least one topic.
        b->Enable(false);
    }
    if (auto* b = GetControl<Button>(ID_LIST)) {
        b->SetClickHdl(Link::Make<&SearchIndexPage::ListButtonHdl>(this));
        // The List button is hidden. Topics are listed by selecting or double-clicking a keyword,
        // or by Return.
        b->Hide();
    }
    // At most LISTBOX_APPEND - 1 keywords are inserted, in list order. A list box position
    // therefore equals an index into the keyword list, which ListButtonHdl and DisplayButtonHdl
    // rely on.
    if (HelpKeywordList* list = dialog->GetDocInfo()->GetKeywordList())
        for (size_t i = 0; i < list->Count() && i < LISTBOX_APPEND - 1; ++i)
            keywords->InsertEntry((*list)[i].aText);
    if (keywords->GetEntryCount() > 0) {
        keywords->SelectEntryPos(0);
        edit->SetText(keywords->GetEntry(0));
    }
    // Because position 0 is recorded as already seen, a select event for the first keyword lists
    // nothing. Its topics come from Return or a double click.
    nLastKeyword = 0;
    edit->GrabFocus();
}

SearchIndexPage::~SearchIndexPage() = default;

// Typing always disables Display. The typed text and each keyword are upper-cased and compared in
// list order, and the first keyword not ordered before the text is selected. For example, with
// "Aa" and "Abc" listed, typing "ab" gives "AB" after "AA" but not after "ABC", so position 1 is
// selected. If every keyword orders first, the selection stays.
long SearchIndexPage::EditModifyHdl(void*)
{
    if (auto* b = GetControl<Control>(ID_DISPLAY))
        b->Enable(false);
    auto* edit = GetControl<Edit>(ID_KEYWORD);
    auto* keywords = GetControl<ListBox>(ID_KEYWORDS);
    if (!edit || !keywords)
        return 0;
    const String typed = edit->GetText().Upper();
    for (uint16_t i = 0; i < keywords->GetEntryCount(); ++i) {
        if (aInternational.Compare(typed, keywords->GetEntry(i).Upper()) > 0)
            continue;
        // Old topics are cleared only when the selection moves. Otherwise they stay listed while
        // Display is off.
        if (i != keywords->GetSelectEntryPos()) {
            keywords->SelectEntryPos(i);
            if (auto* topics = GetControl<ListBox>(ID_TOPICS))
                topics->Clear();
        }
        break;
    }
    return 0;
}

long SearchIndexPage::KeywordSelectHdl(void*)
{
    auto* keywords = GetControl<ListBox>(ID_KEYWORDS);
    // Reselecting the keyword whose topics are shown does nothing.
    if (!keywords || keywords->GetSelectEntryPos() == nLastKeyword)
        return 0;
    if (auto* edit = GetControl<Edit>(ID_KEYWORD))
        edit->SetText(keywords->GetSelectEntry());
    ListButtonHdl(nullptr);
    nLastKeyword = keywords->GetSelectEntryPos();
    return 0;
}

// Each id of the selected keyword becomes one line, in order, so a topic's list position equals
// its index in aIds. An id missing from the topic table, or one with an empty title, shows the "No
// title" resource string.
long SearchIndexPage::ListButtonHdl(void*)
{
    auto* keywords = GetControl<ListBox>(ID_KEYWORDS);
    auto* topics = GetControl<ListBox>(ID_TOPICS);
    HelpDocInfo* info = pDialog->GetDocInfo();
    HelpKeywordList* list = info ? info->GetKeywordList() : nullptr;
    if (!keywords || !topics || !list)
        return 0;
    const uint16_t pos = keywords->GetSelectEntryPos();
    if (pos == LISTBOX_ENTRY_NOTFOUND || pos >= list->Count())
        return 0;
    if (auto* edit = GetControl<Edit>(ID_KEYWORD))
        edit->SetText(keywords->GetEntry(pos));
    topics->Clear();
    for (uint32_t id : (*list)[pos].aIds) {
        Topic* topic = info->pTopicTable ? info->pTopicTable->Get(id) : nullptr;
        String title = topic ? info->GetTitle(topic) : String();
        topics->InsertEntry(title.empty() ? HelpResString(RID_NO_TITLE, "No title") : title);
    }
    // With no topics, Display is left as it was.
    if (topics->GetEntryCount() > 0) {
        topics->SelectEntryPos(0);
        if (auto* b = GetControl<Control>(ID_DISPLAY))
            b->Enable(true);
    }
    nLastKeyword = pos;
    return 0;
}

long SearchIndexPage::DisplayButtonHdl(void*)
{
    auto* keywords = GetControl<ListBox>(ID_KEYWORDS);
    auto* topics = GetControl<ListBox>(ID_TOPICS);
    HelpKeywordList* list = pDialog->GetDocInfo()->GetKeywordList();
    if (!keywords || !topics || !list)
        return 0;
    const uint16_t pos = keywords->GetSelectEntryPos();
    const uint16_t topic = topics->GetSelectEntryPos();
    // Positions outside the keyword list or its ids, including the not-found value, end nothing.
    if (pos >= list->Count() || topic >= (*list)[pos].aIds.size())
        return 0;
    auto* edit = GetControl<Edit>(ID_KEYWORD);
    // The keyword passed on is the field's text, which ListButtonHdl set to the selected keyword.
    pDialog->SetChoice((*list)[pos].aIds[topic], edit ? edit->GetText() : String());
    pDialog->EndDialog(SearchDialog::RESULT_KEYWORD);
    return 0;
}

// Order matters here. EditModifyHdl first moves the selection to the nearest keyword, and only
// then does ListButtonHdl list that keyword's topics.
void SearchIndexPage::SelectKey(const String& keyword)
{
    if (auto* edit = GetControl<Edit>(ID_KEYWORD))
        edit->SetText(keyword);
    EditModifyHdl(nullptr);
    ListButtonHdl(nullptr);
}

// A first Return lists the selected keyword's topics and moves the focus to them. A second Return,
// now in the topic list, ends the dialog with the selected topic.
void SearchIndexPage::ProcessRETURN()
{
    auto* topics = GetControl<ListBox>(ID_TOPICS);
    if (topics && topics->HasFocus()) {
        DisplayButtonHdl(nullptr);
        return;
    }
    ListButtonHdl(nullptr);
    if (topics)
        topics->GrabFocus();
}

} // namespace qk
