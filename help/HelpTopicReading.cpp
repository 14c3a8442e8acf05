// HelpDocReader::ReadTopic: one topic's tokens, through the topic cache.
//
// The topic cache holds copies: what a caller gets is its own list, and a
// cached list is never handed out. A topic read up to the end marker (a
// popup) gives other tokens than the same topic read whole, so the parser
// mode is part of the cache key; the plain key is the topic URL itself.
#include "help/HelpDebugWindow.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/Topic.h"
#include "help/parser/HelpGraphic.h"
#include "help/parser/HelpHTMLParser.h"
#include "platform/ui/WaitCursor.h"

#include "help/base/HelpURL.h"
#include <optional>

namespace qk {

String HelpDocReader::TopicCacheKey(const String& url, uint16_t mode)
{
    // A tab never occurs in a URL, so the two kinds of key cannot meet.
    return mode == 0 ? url : String(url + "\t" + std::to_string(mode));
}

std::unique_ptr<HelpTokenList> HelpDocReader::ReadTopic(Topic* topic, HelpDocInfo* doc, int& error,
                                                        const HelpLink* link)
{
    std::unique_ptr<HelpTokenList> list = ReadHTMLTpc(error, topic, doc, link);
    if (list)
        list->EraseTrailingEmptyLines();
    return list;
}

std::unique_ptr<HelpTokenList> HelpDocReader::ReadHTMLTpc(int& error, Topic* topic,
                                                          HelpDocInfo* doc, const HelpLink* link)
{
    error = 0;
    if (!topic || !doc) {
        error = 1;
        return nullptr;
    }
    const String& url = topic->aURL;
    const String docURL(HelpURL::WithoutFragment(url));
    const String anchor(HelpURL::Fragment(url));
    const bool toEnd = link && (link->nFlags & HelpLink::FLAG_TO_END_MARKER) != 0;
    const uint16_t mode = toEnd ? HelpHTMLParser::MODE_TO_END_ANCHOR : 0;
    const String key = TopicCacheKey(url, mode);

    auto list = std::make_unique<HelpTokenList>();
    if (const HTMLCacheInfo* cached = doc->aTopicCache.FindCacheInfo(key);
        cached && cached->pTokens) {
        list->AppendCopies(*cached->pTokens);
        return list;
    }

    std::unique_ptr<QkStream> stream = doc->CreateRemoteStream(docURL);
    if (!stream) {
        if (doc->pDebugWindow)
            doc->pDebugWindow->ShowDebugInfo(String("Document not found"), docURL);
        error = 1;
        return nullptr;
    }
    std::optional<WaitCursor> wait;
    if (!doc->HasFlag(HelpDocInfo::FLAG_NO_WAIT_CURSOR))
        wait.emplace();
    int result = PARSER_ERROR;
    {
        HelpHTMLParser parser(*stream, 1);
        parser.pTokenList = list.get();
        parser.pDocInfo = doc;
        parser.nTopicId = topic->nId;
        parser.aBaseURL = docURL;
        parser.aAnchor = anchor;
        parser.bAnchorReached = anchor.empty();
        if (doc->HasFlag(HelpDocInfo::FLAG_LOAD_IMAGES))
            parser.pGraphicFilter = doc->GetGraphicFilter();
        parser.nMode = mode;
        result = parser.CallParser();
    }
    stream.reset();
    if (result != PARSER_ACCEPTED || list->IsEmpty()) {
        error = 1;
        return nullptr;
    }
    if (doc->aTopicCache.GetCapacity() != 0) {
        HTMLCacheInfo* info = doc->aTopicCache.CreateCacheInfo(key);
        info->pTokens = std::make_unique<HelpTokenList>();
        info->pTokens->AppendCopies(*list);
    }
    return list;
}

} // namespace qk
