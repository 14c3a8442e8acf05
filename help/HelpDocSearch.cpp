// HelpDocInfo::StartSearch and GetWordIndex: full-text search by scanning
// topic pages with the parser, or through the word index, built first when
// it is missing or stale.
//
// Invariants:
//   1. The index file is written only after a complete build; a cancelled
//      build drops the index from memory and writes nothing. Every build
//      runs under the monitor, in any mode.
//   2. Ids stored in the index are ids the help file itself lists (stable
//      across sessions): a page the file names only with anchors is
//      indexed under the first listed topic on that page.
//   3. The result list is in ascending title order without regard to case,
//      each topic once, and the found link is called once per hit.
#include "help/HelpDocSearch.h"

#include "help/HelpDLL.h"
#include "help/HelpDebugWindow.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/HelpResId.h"
#include "help/TopicTable.h"
#include "help/base/HelpTextTools.h"
#include "help/base/HelpURL.h"
#include "help/base/SortedStrings.h"
#include "help/base/SortedULongs.h"
#include "help/parser/HelpHTMLParser.h"
#include "help/parser/HelpWordSink.h"
#include "help/search/SearchMonitor.h"
#include "help/search/WordIndex.h"
#include "platform/controls/SearchText.h"
#include "platform/resources/ResMgr.h"
#include "platform/tools/Assert.h"
#include "platform/tools/Link.h"

#include <map>
#include <set>

namespace qk {

namespace {

String pageOf(const String& url)
{
    return String(HelpURL::WithoutFragment(url));
}

// The id a page is indexed under: its own topic when the file lists it,
// else the first listed topic on that page; 0 when there is none.
uint32_t stableId(TopicTable& table, const String& page)
{
    const uint32_t id = table.FindURLTopic(page);
    if (const Topic* t = table.Get(id); t && t->nFromFile)
        return id;
    const String prefix = page + "#";
    for (const auto& [key, topic] : table.Entries())
        if (topic->nFromFile && topic->aURL.compare(0, prefix.size(), prefix) == 0)
            return key;
    return 0;
}

// The parser's word-index mode feeds the document's word index (made when
// it is missing, as GetWordIndex does).
class DocWordSink final : public HelpWordSink {
public:
    explicit DocWordSink(HelpDocInfo& doc) : m_doc(doc) {}
    void AddWords(const String& lowerText, uint32_t topicId) override
    {
        m_doc.GetWordIndex()->AddWords(lowerText, topicId);
    }

private:
    HelpDocInfo& m_doc;
};

// Invariant 3: each id once, titles in ascending order without regard to case.
[[maybe_unused]] bool inTitleOrderOnce(const TopicTable& table, const std::vector<uint32_t>& ids)
{
    std::set<uint32_t> seen;
    const Topic* previous = nullptr;
    for (uint32_t id : ids) {
        const Topic* t = table.Get(id);
        if (!t || !seen.insert(id).second)
            return false;
        if (previous && previous->aTitle.ICompare(t->aTitle) > 0)
            return false;
        previous = t;
    }
    return true;
}

void giveDefaultTitle(HelpDocInfo& doc, Topic* topic, const String& parsedTitle,
                      const String& noTitle)
{
    if (!doc.GetTitle(topic).empty())
        return;
    topic->aTitle = parsedTitle.empty() ? noTitle : parsedTitle;
}

} // namespace

String GetWordIndexFileName(const HelpDocInfo& doc)
{
    String name = doc.GetConfigName();
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    if (dot != String::npos && (slash == String::npos || dot > slash))
        name.erase(dot);
    return String(name + "." + ResMgr::GetLang(doc.nLanguage, 0) + "x");
}

WordIndex* HelpDocInfo::GetWordIndex()
{
    if (!pWordIndex) {
        const String path = pReader ? pReader->GetFileName() : String();
        pWordIndex = std::make_unique<WordIndex>(GetWordIndexFileName(*this),
                                                 WordIndexStamp::ForFile(aFileURL, path));
    }
    return pWordIndex.get();
}

void AddTopicIdOrderedByTitle(HelpDocInfo* doc, uint32_t topicId, std::vector<uint32_t>& ids)
{
    const auto titleOf = [doc](uint32_t id) {
        Topic* t = doc->pTopicTable ? doc->pTopicTable->Get(id) : nullptr;
        return t ? doc->GetTitle(t) : String();
    };
    const String title = titleOf(topicId);
    long low = 0, high = long(ids.size()) - 1, middle = 0;
    int cmp = 0;
    while (low <= high) {
        middle = (low + high) / 2;
        cmp = titleOf(ids[size_t(middle)]).ICompare(title);
        if (cmp == 0)
            break;
        if (cmp < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    size_t pos = ids.empty() ? 0 : size_t(middle) + (cmp > 0 ? 0 : 1);
    pos = std::min(pos, ids.size());
    ids.insert(ids.begin() + std::ptrdiff_t(pos), topicId);
}

bool HelpDocInfo::StartSearch(const String& text, SearchMode mode, bool useIndex,
                              const Link* foundLink, SearchMonitor* monitor)
{
    if (!pTopicTable)
        return false;
    // The memory timer keeps the word index while this runs.
    struct Running {
        explicit Running(uint16_t& n) : m_count(n) { ++m_count; }
        ~Running() { --m_count; }
        uint16_t& m_count;
    } running(m_searchesRunning);
    if (pReader)
        pReader->ScanTitles(this);

    const bool build = useIndex && !GetWordIndex()->IsValid();
    // A build scans every page, whatever the mode, so it always reports
    // progress and can be cancelled; a one-page scan and an index lookup
    // show no monitor.
    if (!build && (mode == SearchMode::CURRENT_TOPIC || useIndex))
        monitor = nullptr;
    if (monitor) {
        monitor->SetText(build ? HelpResString(RID_BUILDING_INDEX, "Building the search index...")
                               : text);
        monitor->Show();
    }

    // Topic set T: all topics, the current one, or the previous results.
    std::vector<Topic*> topics;
    Topic* current = pTopicTable->GetCurObject();
    if (build || mode == SearchMode::ALL_TOPICS) {
        for (const auto& [id, t] : pTopicTable->Entries())
            topics.push_back(t);
    } else if (mode == SearchMode::CURRENT_TOPIC) {
        if (current)
            topics.push_back(current);
        useIndex = false;
    } else {
        for (uint32_t id : aSearchResults)
            if (Topic* t = pTopicTable->Get(id))
                topics.push_back(t);
    }

    // Pages to scan, each once (case-insensitive order).
    SortedStrings pages;
    if (!useIndex || build)
        for (Topic* t : topics)
            if (t->nFromFile || mode == SearchMode::CURRENT_TOPIC)
                pages.InsertString(pageOf(t->aURL));

    if (monitor)
        monitor->SetStateCount(uint16_t(std::min<size_t>(pages.Count(), 0xFFFF)));
    aSearchResults.clear();
    const String pattern = CreateSearchTextString(text, useIndex);
    const qk::SearchText searcher(SearchParam(pattern, SEARCH_REGEXP));

    String noTitle("<");
    noTitle += HelpResString(RID_NO_TITLE, "No title");
    noTitle += '>';
    bool result = false;
    bool cancelled = false;
    DocWordSink wordSink(*this);
    for (size_t i = 0; (!useIndex || build) && i < pages.Count(); ++i) {
        if (monitor) {
            monitor->Reschedule();
            if (!monitor->IsVisible()) {
                cancelled = true;
                if (build)
                    pWordIndex.reset(); // a partial index is never kept
                break;
            }
        }
        const String page = pages[i];
        std::unique_ptr<QkStream> stream = CreateRemoteStream(page);
        if (!stream)
            continue;
        if (monitor) {
            monitor->Reschedule();
            monitor->NextState();
        }
        const uint32_t id = build ? stableId(*pTopicTable, page) : pTopicTable->FindURLTopic(page);
        if (id == 0)
            continue;
        QK_ASSERT(!build || (pTopicTable->Get(id) && pTopicTable->Get(id)->nFromFile),
                  "HelpDocInfo::StartSearch", "the index stores ids the help file lists (2)");
        HelpHTMLParser parser(*stream, 1);
        parser.pSearcher = &searcher;
        parser.nMode = build ? uint16_t(HelpHTMLParser::MODE_TEXT | HelpHTMLParser::MODE_WORD_INDEX)
                             : HelpHTMLParser::MODE_TEXT;
        parser.aBaseURL = page;
        parser.pDocInfo = this;
        parser.nTopicId = id;
        if (build)
            parser.SetWordSink(&wordSink);
        parser.CallParser();
        if (parser.bFound && !build) {
            result = true;
            Topic* topic = pTopicTable->Get(id);
            if (topic)
                giveDefaultTitle(*this, topic, parser.aTitle, noTitle);
            AddTopicIdOrderedByTitle(this, id, aSearchResults);
            if (foundLink)
                foundLink->Call(reinterpret_cast<void*>(uintptr_t(id)));
        }
    }

    QK_ASSERT(!(build && cancelled) || !pWordIndex, "HelpDocInfo::StartSearch",
              "a cancelled build keeps no index (1)");
    if (build && !cancelled && pWordIndex && !pWordIndex->Store()) {
        if (pDebugWindow)
            pDebugWindow->ShowDebugInfo(String("Cannot write"), pWordIndex->GetFileName());
        HelpErrorBox(RID_CANNOT_WRITE, pWordIndex->GetFileName());
    }

    if (useIndex && !cancelled && pWordIndex) {
        SortedULongs ids;
        pWordIndex->Search(pattern, ids);
        std::set<uint32_t> inSet;
        if (mode != SearchMode::ALL_TOPICS)
            for (Topic* t : topics)
                inSet.insert(t->nId);
        for (uint16_t i = 0; i < ids.Count(); ++i) {
            const uint32_t id = ids[i];
            if (mode != SearchMode::ALL_TOPICS && !inSet.count(id))
                continue;
            Topic* topic = pTopicTable->Get(id);
            if (!topic)
                continue;
            giveDefaultTitle(*this, topic, String(), noTitle);
            AddTopicIdOrderedByTitle(this, id, aSearchResults);
            if (foundLink)
                foundLink->Call(reinterpret_cast<void*>(uintptr_t(id)));
        }
    }
    QK_ASSERT(inTitleOrderOnce(*pTopicTable, aSearchResults), "HelpDocInfo::StartSearch",
              "results in title order, each topic once (3)");
    return result;
}

} // namespace qk
