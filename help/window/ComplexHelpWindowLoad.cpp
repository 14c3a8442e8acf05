// ComplexHelpWindow: the one topic loader and its variants, search-result
// topics and the search.
//
// The current topic is the topic table's cursor. A failed load leaves the
// cursor, the views and the history as they were: back and forward move the
// history position only once their topic has loaded, so the position always
// names the topic on screen.
#include "help/window/ComplexHelpWindow.h"

#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/HelpResId.h"
#include "help/TopicTable.h"
#include "help/base/HelpKeywordList.h"
#include "help/base/HelpTextTools.h"
#include "help/base/HelpURL.h"
#include "help/parser/HelpTokenList.h"
#include "help/view/HelpDoc.h"
#include "help/view/HelpViewWin.h"
#include "help/window/HelpMainAreaWindow.h"
#include "help/window/SearchDialog.h"
#include "platform/ui/Application.h"

namespace qk {

using namespace HelpTokenKind;

namespace {

constexpr char SEARCH_RESULT_MARK =
    '\x01'; // first character of a question's URL or a keyword anchor
constexpr Color TITLE_LINK_COLOR(0xC0, 0xC0, 0xC0);
constexpr size_t MAX_LINK_TITLE = 255; // the length character of a 'T' token

// Reads the topic's tokens through the document's reader. It answers null when there is no reader,
// when the reader reports an error or when the list is empty, so callers treat all three as one
// failed load.
std::unique_ptr<HelpTokenList> readTopic(HelpDocInfo& doc, Topic* topic)
{
    if (!doc.pReader)
        return nullptr;
    int error = 0;
    auto list = doc.pReader->ReadTopic(topic, &doc, error, nullptr);
    if (error != 0 || !list || list->Count() == 0)
        return nullptr;
    return list;
}

// Whether the topic shows anything after its title region. A page whose
// only rule ends it is all "title region": it stays in the topic's view,
// where it scrolls as a whole.
bool hasTextAfterTitle(const HelpTokenList& list)
{
    // Skips to TITLE_END. Without one, i ends at Count, the loop below never runs and the answer
    // is false.
    size_t i = 0;
    while (i < list.Count() && list.GetObject(i)->cKind != TITLE_END)
        ++i;
    for (++i; i < list.Count(); ++i)
        if (HasVisibleContent(*list.GetObject(i)) && list.GetObject(i)->cKind != RULE)
            return true;
    return false;
}

// The table rows left empty in front of the topic (position `end`) once
// the title region took their contents: they would show as blank space.
void dropEmptyRows(HelpTokenList& list, size_t end)
{
    size_t i = 0;
    while (i < end && i < list.Count()) {
        if (list.GetObject(i)->cKind != ROW_START) {
            ++i;
            continue;
        }
        // Scans one row up to its ROW_END. A nested ROW_START or any visible token marks the row
        // as not empty.
        size_t j = i + 1;
        bool empty = true;
        while (j < end && list.GetObject(j)->cKind != ROW_END) {
            empty = empty && !HasVisibleContent(*list.GetObject(j)) &&
                    list.GetObject(j)->cKind != ROW_START;
            ++j;
        }
        // A row that runs past `end`, or that has content, is kept, and scanning resumes at its
        // ROW_END.
        if (j >= end || !empty) {
            i = j;
            continue;
        }
        // Each removal at i shifts the rest down, so j-i+1 removals delete the whole row. i stays,
        // so the token that moved into place is examined next. Example: an empty row at 2..4 is
        // removed and end falls from 10 to 7.
        for (size_t k = i; k <= j; ++k)
            list.Remove(i);
        end -= j - i + 1;
    }
}

} // namespace

// ------------------------------------------------------------ the loader

bool ComplexHelpWindow::ImpLoadTopic(Topic* topic, uint32_t pos, const String* anchorArg,
                                     const String* searchText, bool addToHistory)
{
    bool result = false;
    HelpViewWin* view = GetMainView();
    HelpDoc& doc = *view->GetDoc();
    // Nothing loads while busy or without a table, but the toolbox still refreshes so its states
    // stay current.
    if (!topic || !pDocInfo || !pDocInfo->pTopicTable || IsBusy()) {
        UpdateToolBoxEntries();
        return false;
    }
    TopicTable& table = *pDocInfo->pTopicTable;
    // No token list yet means this is the window's first load, which is what starts the cache
    // timer below.
    const bool first = !doc.pTokenList;
    Topic* old = table.GetCurObject();
    const uint32_t oldId = old ? old->nId : 0;
    // The scroll token of the topic being left, saved into its history entry once the new load
    // succeeds.
    const uint32_t oldPos = doc.nFirstVisToken;
    String anchor = anchorArg ? *anchorArg : String();
    bool byKeyword = false;
    // A leading mark makes the rest a keyword anchor for SeekAnchor.
    if (!anchor.empty() && anchor[0] == SEARCH_RESULT_MARK) {
        anchor.erase(0, 1);
        byKeyword = true;
    }
    // hasAnchor looks at the argument as passed, before the mark is stripped.
    const bool hasAnchor = anchorArg && !anchorArg->empty();
    const bool hasSearch = searchText && !searchText->empty();

    if (topic == old && doc.pTokenList) {
        // With nothing to move to, a search only re-marks and reformats. This path returns before
        // history is touched, so repeating a load adds no entry.
        if (pos == doc.nFirstVisToken && !hasAnchor) {
            if (hasSearch) {
                doc.pTokenList->SearchText(*searchText, true, nullptr);
                view->FormatDoc();
                view->Clear(0);
            }
            UpdateToolBoxEntries();
            CallHdl(aTopicChangedHdl, this);
            return true;
        }
        if (hasAnchor)
            pos = doc.SeekAnchor(anchor, byKeyword);
        view->ShowToken(pos);
        result = true;
    } else {
        if (pDocInfo->HasFlag(HelpDocInfo::FLAG_DYNAMIC_PROGRAM_SWITCH))
            pDocInfo->CheckDynProgramSwitch(topic->aURL);
        // The cursor moves before reading so the new topic is current; a failed read seeks back to
        // oldId.
        table.Seek(topic->nId);
        std::unique_ptr<HelpTokenList> list;
        // A URL that starts with the mark is a search-result topic, built from the question after
        // the mark. An empty list counts as failure.
        if (!topic->aURL.empty() && topic->aURL[0] == SEARCH_RESULT_MARK) {
            list = ImpCreateSearchResultTopic(String(topic->aURL.substr(1)));
            if (list && list->Count() == 0)
                list.reset();
        } else {
            list = readTopic(*pDocInfo, topic);
        }
        if (!list) {
            table.Seek(oldId);
            // The cache filler starts after the first attempt even when that attempt fails.
            if (first)
                aCacheTimer.Start();
            UpdateToolBoxEntries();
            return false;
        }
        HelpMainAreaWindow& area = *GetMainArea();
        const bool hadTitleView = area.pTitleView != nullptr;
        long oldWidth = 0;
        // A title region is split off only for a topic that opens with TITLE_START, outside
        // embedded mode, with text after the title. Otherwise any title view is removed.
        if (list->GetObject(0)->cKind == TITLE_START && eHelpMode != HELPMODE_EMBEDDED &&
            hasTextAfterTitle(*list)) {
            // An existing title view's text width is measured before its contents change, and is
            // later passed to Clear.
            if (hadTitleView)
                oldWidth = area.pTitleView->GetDoc()->CalcTextSize(nullptr).width;
            else if (bTitleRegionAllowed) {
                area.CreateSpecialViewWindow();
                area.pTitleView->pOwner = this;
                area.pTitleView->GetDoc()->pOwner = this;
            }
            auto region = std::make_unique<HelpTokenList>();
            region->Append(std::make_unique<HelpToken>(NOOP));
            if (area.pTitleView && area.pTitleView->pGradient) {
                region->Append(
                    std::make_unique<HelpToken>(LINK_COLOR, uint32_t(TITLE_LINK_COLOR.GetRGB())));
                region->Append(std::make_unique<HelpToken>(COLOR, uint16_t(255), uint16_t(255),
                                                           uint16_t(255)));
            }
            // Visible tokens and line ends move; fonts, styles and the like
            // are copied so that the topic keeps them too.
            size_t i = 0;
            while (i < list->Count() && list->GetObject(i)->cKind != TITLE_END) {
                const HelpToken& t = *list->GetObject(i);
                if (HasVisibleContent(t) || (t.bControl && t.cKind == LINE_END)) {
                    region->Append(list->Remove(i));
                } else {
                    region->Append(std::make_unique<HelpToken>(t));
                    ++i;
                }
            }
            region->Append(std::make_unique<HelpToken>(TITLE_END));
            // i has stopped at TITLE_END in the shortened topic list, because moved tokens left
            // it. Rows emptied by the moves are dropped in front of it.
            dropEmptyRows(*list, i);
            if (hasSearch)
                region->SearchText(*searchText, true, nullptr);
            // In tree mode, heading links in the region become plain text.
            ImpCheckTokenList(region.get());
            if (area.pTitleView)
                area.pTitleView->SetTokenList(std::move(region));
        } else {
            area.DeleteSpecialViewWindow();
        }
        // pos becomes the reported hit when there is one. An anchor, sought below, overrides it.
        if (hasSearch) {
            uint32_t hit = 0;
            if (list->SearchText(*searchText, true, &hit))
                pos = hit;
        }
        view->SetTokenList(std::move(list));
        HelpTokenList& shown = *doc.pTokenList;
        // An annotated topic gets its marker at the front of the title region if there is one,
        // else at the front of the topic. Otherwise a NOOP takes the front of the topic.
        if (pDocInfo->aAnnotations.Get(topic->nId)) {
            auto mark = std::make_unique<HelpToken>(ANNOTATION, HelpResGraphic(RID_ANNOTATION_ICON),
                                                    topic->nId);
            HelpTokenList* into =
                area.pTitleView ? area.pTitleView->GetDoc()->pTokenList.get() : &shown;
            if (into)
                into->Insert(0, std::move(mark));
        } else {
            shown.Insert(0, std::make_unique<HelpToken>(NOOP));
        }
        // The anchor is sought after the list is set, since SeekAnchor works on the shown
        // document.
        if (hasAnchor)
            pos = doc.SeekAnchor(anchor, byKeyword);
        view->ShowToken(pos);
        if (area.pTitleView) {
            // FLAG_FORMATTING is forced on while the title view formats, then restored to its
            // earlier value.
            const bool formatting = pDocInfo->HasFlag(HelpDocInfo::FLAG_FORMATTING);
            pDocInfo->SetFlag(HelpDocInfo::FLAG_FORMATTING, true);
            area.pTitleView->FormatDoc();
            area.pTitleView->Clear(oldWidth);
            pDocInfo->SetFlag(HelpDocInfo::FLAG_FORMATTING, formatting);
        }
        // When a title view appeared, stayed or vanished, the windows are laid out again and pos
        // is shown again in the resized view.
        if (area.pTitleView || hadTitleView) {
            area.AdjustWindows();
            view->ShowToken(pos);
        }
        UpdateNavigatorWindows();
        ViewWindowScrolled(view);
        result = true;
        if (first)
            aCacheTimer.Start();
    }

    // The entry being left keeps its scroll position before the new topic is inserted. Back and
    // forward pass false and move the position themselves.
    if (addToHistory && result) {
        TopicHistory& history = pDocInfo->aHistory;
        if (TopicHistoryInfo* current = history.GetCurrent())
            current->nPos = oldPos;
        history.Insert(std::make_unique<TopicHistoryInfo>(topic->nId, pos));
    }
    UpdateToolBoxEntries();
    if (result)
        CallHdl(aTopicChangedHdl, this);
    return result;
}

void ComplexHelpWindow::ImpCheckTokenList(HelpTokenList* list) const
{
    // Only when nHelpTreeMode is 1, links inside an HTML_HEADING_1 style become plain text of
    // their visible text. Any STYLE_END ends the span.
    if (!list || !pDocInfo || pDocInfo->nHelpTreeMode != 1)
        return;
    bool inHeading = false;
    for (size_t i = 0; i < list->Count(); ++i) {
        HelpToken& t = *list->GetObject(i);
        if (t.bControl && t.cKind == STYLE_START && t.aText == "HTML_HEADING_1") {
            inHeading = true;
        } else if (t.bControl && t.cKind == STYLE_END) {
            inHeading = false;
        } else if (inHeading && t.IsLink()) {
            t.aText = t.GetVisText();
            t.cKind = TEXT;
            t.bControl = false;
        }
    }
}

// ------------------------------------------------------------ variants

bool ComplexHelpWindow::LoadTopic(uint16_t how)
{
    if (!pDocInfo || !pDocInfo->pTopicTable)
        return false;
    HelpDoc& doc = *GetMainView()->GetDoc();
    TopicHistory& history = pDocInfo->aHistory;
    switch (how) {
    case TOPIC_START: return ImpLoadTopic(pDocInfo->pMainTopic, 0, nullptr, nullptr, true);
    case TOPIC_BACK:
    case TOPIC_FORWARD: {
        // Positions count from 1, so the current entry is at index p-1. Example: at p=3 of 5
        // entries, back loads index 1 and forward loads index 3. Back needs p>1 and forward needs
        // p<5.
        const uint16_t p = history.GetCurrentPos();
        const bool back = how == TOPIC_BACK;
        if (back ? p <= 1 : p >= history.Count())
            return false;
        TopicHistoryInfo* leaving = history.GetCurrent();
        TopicHistoryInfo* target = history.GetObject(back ? p - 2 : p);
        // The leaving topic's scroll position is stored first, so returning to it restores the
        // view.
        if (leaving)
            leaving->nPos = doc.nFirstVisToken;
        if (!ImpLoadTopic(pDocInfo->pTopicTable->Get(target->nTopicId), target->nPos, nullptr,
                          nullptr, false))
            return false;
        // Only a shown topic moves the position.
        if (back)
            history.GoBack();
        else
            history.GoForward();
        UpdateToolBoxEntries();
        return true;
    }
    default: return false;
    }
}

bool ComplexHelpWindow::LoadTopic(uint32_t id, uint32_t pos)
{
    Topic* topic = pDocInfo && pDocInfo->pTopicTable ? pDocInfo->pTopicTable->Get(id) : nullptr;
    return ImpLoadTopic(topic, pos, nullptr, nullptr, true);
}

bool ComplexHelpWindow::LoadTopic(uint32_t id, const String& anchor)
{
    Topic* topic = pDocInfo && pDocInfo->pTopicTable ? pDocInfo->pTopicTable->Get(id) : nullptr;
    return ImpLoadTopic(topic, 0, anchor.empty() ? nullptr : &anchor, nullptr, true);
}

bool ComplexHelpWindow::LoadTopic(Topic* topic, uint32_t pos)
{
    return ImpLoadTopic(topic, pos, nullptr, nullptr, true);
}

bool ComplexHelpWindow::LoadTopic(const Bookmark& bookmark)
{
    if (!pDocInfo || !pDocInfo->pTopicTable)
        return false;
    // A bookmark without a topic id is resolved through its URL.
    const uint32_t id = bookmark.nTopicId != 0 ? bookmark.nTopicId
                                               : pDocInfo->pTopicTable->FindURLTopic(bookmark.aURL);
    return LoadTopic(id, bookmark.nPos);
}

bool ComplexHelpWindow::LoadKeywordTopic(const String& keyword)
{
    HelpKeywordList* keywords = pDocInfo ? pDocInfo->GetKeywordList() : nullptr;
    const HelpKeyword* entry = keywords ? keywords->FindKeyword(keyword) : nullptr;
    if (!entry || !pDocInfo->pTopicTable)
        return false;
    // A keyword with several topics opens the search dialog on it and counts as handled, whatever
    // the user then picks.
    if (entry->aIds.size() > 1) {
        StartSearch(&keyword);
        return true;
    }
    if (entry->aIds.empty())
        return false;
    TopicTable& table = *pDocInfo->pTopicTable;
    Topic* topic = table.Get(entry->aIds.front());
    if (!topic)
        return false;
    // A topic that names a page anchor loads its page instead. Otherwise the keyword, behind the
    // mark, becomes a keyword anchor.
    if (const std::optional<bool> shown = LoadAnchoredTopic(table, topic->nId))
        return *shown;
    return LoadTopic(topic->nId, String(1, SEARCH_RESULT_MARK) + keyword);
}

std::optional<bool> ComplexHelpWindow::LoadAnchoredTopic(TopicTable& table, uint32_t id)
{
    const Topic* topic = table.Get(id);
    // Empty when the topic is missing or its URL has no fragment.
    const String anchor(topic ? HelpURL::Fragment(topic->aURL) : std::string_view());
    if (anchor.empty())
        return std::nullopt;
    return LoadTopic(table.FindURLTopic(String(HelpURL::WithoutFragment(topic->aURL))), anchor);
}

bool ComplexHelpWindow::CreateSearchResultTopic(const String& question)
{
    if (!pDocInfo || !pDocInfo->pTopicTable)
        return false;
    TopicTable& table = *pDocInfo->pTopicTable;
    TopicHistory& history = pDocInfo->aHistory;
    // A shown search result is replaced rather than stacked: the history is cut at the current
    // entry first.
    if (TopicHistoryInfo* current = history.GetCurrent()) {
        Topic* shown = table.Get(current->nTopicId);
        if (shown && !shown->aURL.empty() && shown->aURL[0] == SEARCH_RESULT_MARK)
            history.DeleteFromCurrent(true);
    }
    // The question's topic is found by its marked URL. Loading it makes ImpLoadTopic build the
    // result list.
    const uint32_t id = table.FindURLTopic(String(1, SEARCH_RESULT_MARK) + question);
    return LoadTopic(id, uint32_t(0));
}

std::unique_ptr<HelpTokenList> ComplexHelpWindow::ImpCreateSearchResultTopic(const String& question)
{
    HelpKeywordList* keywords = pDocInfo ? pDocInfo->GetKeywordList() : nullptr;
    if (!keywords || keywords->Count() == 0)
        return nullptr;
    String text = question;
    // Question and exclamation marks are dropped before the words are split.
    std::erase_if(text, [](char c) { return c == '?' || c == '!'; });
    auto list = std::make_unique<HelpTokenList>();
    list->Append(std::make_unique<HelpToken>(BOLD_ON));
    list->InsertWordSeparated(HelpToken(text));
    list->Append(std::make_unique<HelpToken>(BOLD_OFF));
    for (char k : {LINE_END, RULE, LINE_END, LINE_END})
        list->Append(std::make_unique<HelpToken>(k));
    std::set<uint32_t> listed;
    size_t start = 0;
    // Words split on single spaces, and <= lets the last word through. Example: "open  file"
    // yields "open", an empty word that is skipped, then "file".
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == String::npos)
            end = text.size();
        const String word(text.substr(start, end - start));
        start = end + 1;
        if (word.empty() || lcl_IsBadWord(word, pDocInfo->nLanguage))
            continue;
        const HelpKeyword* entry = keywords->FindKeyword(word);
        if (!entry)
            continue;
        for (uint32_t id : entry->aIds) {
            Topic* topic = pDocInfo->pTopicTable->Get(id);
            // A topic already listed under an earlier word is not listed again.
            if (!topic || !listed.insert(id).second)
                continue;
            String title = pDocInfo->GetTitle(topic);
            if (title.empty())
                title = "???";
            // The length character holds at most 255: a longer title is cut
            // (at a character's start) rather than let into the anchor.
            if (title.size() > MAX_LINK_TITLE) {
                size_t cut = MAX_LINK_TITLE;
                // Backs up over UTF-8 continuation bytes. Example: a two-byte character at bytes
                // 254 and 255 gives cut 254, so the whole character is dropped.
                while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80)
                    --cut;
                title.resize(cut);
            }
            // The link text is one length character, the title, then the matched word. Example:
            // title "Print" and word "file" give 5, "Print", "file".
            String linkText(1, char(title.size()));
            linkText += title;
            linkText += word;
            list->Append(std::make_unique<HelpToken>(LINK_ANCHOR, linkText, id));
            list->Append(std::make_unique<HelpToken>(LINE_END));
        }
    }
    // With no hits, a notice appears in its own colour, and the colour is then set back.
    if (listed.empty()) {
        list->Append(std::make_unique<HelpToken>(COLOR, uint16_t(255), uint16_t(0), uint16_t(0)));
        list->InsertWordSeparated(HelpToken(HelpResString(RID_NO_HITS, "No topic found.")));
        list->Append(std::make_unique<HelpToken>(LINE_END));
        list->Append(std::make_unique<HelpToken>(COLOR, uint16_t(0), uint16_t(0), uint16_t(0)));
    }
    list->Append(std::make_unique<HelpToken>(LINE_END));
    list->Append(std::make_unique<HelpToken>(RULE));
    return list;
}

SearchDialog* ComplexHelpWindow::GetSearchDialog()
{
    if (!pSearchDialog && pDocInfo) {
        // The dialog is built inside a wait state. Without a document none is made and null is
        // returned.
        Application::EnterWait();
        pSearchDialog = std::make_unique<SearchDialog>(this, pDocInfo.get());
        Application::LeaveWait();
    }
    return pSearchDialog.get();
}

void ComplexHelpWindow::StartSearch(const String* keyword)
{
    // bInSearch stops a second start while the dialog runs.
    if (bInSearch || !pDocInfo || !pDocInfo->pTopicTable || IsBusy())
        return;
    bInSearch = true;
    // The dialog and the search run nested event loops: meanwhile the window
    // neither closes nor loads, and the word index is not dropped.
    ++m_busy;
    UpdateToolBoxEntries();
    pDocInfo->aMemoryTimer.Stop();
    // The dialog becomes the default parent for dialogs opened from it; the earlier parent returns
    // after Execute.
    Window* oldParent = Application::GetDefDialogParent();
    SearchDialog* dlg = GetSearchDialog();
    Application::SetDefDialogParent(dlg);
    if (keyword && !keyword->empty())
        dlg->SelectKeyword(*keyword);
    const short result = dlg->Execute();
    Application::SetDefDialogParent(oldParent);
    // The busy count drops before the load below, which ImpLoadTopic would otherwise refuse.
    --m_busy;
    TopicTable& table = *pDocInfo->pTopicTable;
    if (result != 0) {
        if (Topic* topic = table.Get(dlg->GetTopicId())) {
            String anchor(HelpURL::Fragment(topic->aURL));
            // A hit that names a page anchor loads the page at that anchor. Otherwise a chosen
            // keyword becomes a keyword anchor.
            if (!anchor.empty()) {
                topic =
                    table.Get(table.FindURLTopic(String(HelpURL::WithoutFragment(topic->aURL))));
            } else if (!dlg->GetKeyword().empty()) {
                anchor = String(1, SEARCH_RESULT_MARK) + dlg->GetKeyword();
            }
            // Searched words are marked only for a full-text result.
            const String text =
                result == SearchDialog::RESULT_TEXT ? dlg->GetSearchText() : String();
            ImpLoadTopic(topic, 0, anchor.empty() ? nullptr : &anchor,
                         text.empty() ? nullptr : &text, true);
        }
    }
    // The memory timer restarts whether or not a topic was chosen.
    pDocInfo->aMemoryTimer.Start();
    bInSearch = false;
    UpdateToolBoxEntries();
}

} // namespace qk
