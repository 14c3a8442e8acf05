// The topic parser under arbitrary input, in every mode its callers use:
// display (images, maps, embedding of the page itself, the text face over
// its tokens), an anchor extract served through the document cache, the
// keyword parse of the help compiler, the search parse and the word index.
#include "help/fuzz/TopicFuzzTarget.h"

#include "help/base/HelpKeywordList.h"
#include "help/fuzz/FuzzPageHost.h"
#include "help/parser/HelpHTMLParser.h"
#include "help/parser/HelpText.h"
#include "help/parser/HelpWordSink.h"
#include "help/search/WordIndex.h"
#include "platform/controls/SearchText.h"
#include "platform/tools/QkMemoryStream.h"

#include <string_view>

namespace qk {

namespace {

// A 2 x 1 grey PNG, so that <img src="pic.png"> reads a real picture.
constexpr char PICTURE_PNG[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44"
                               "\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x00\x00\x00\x00"
                               "\xd1\x49\x20\x56\x00\x00\x00\x0b\x49\x44\x41\x54\x78\x9c"
                               "\x63\x60\xf8\x0f\x00\x01\x02\x01\x00\x42\xbe\xbc\x68\x00"
                               "\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// Hands paragraphs to an index that is never stored.
class IndexSink final : public HelpWordSink {
public:
    void AddWords(const String& lowerText, uint32_t topicId) override
    {
        m_index.AddWords(lowerText, topicId);
    }

private:
    WordIndex m_index{String()};
};

struct ParseSetup {
    HelpTokenList* list = nullptr;
    HelpKeywordList* keywords = nullptr;
    const SearchText* searcher = nullptr;
    GraphicFilter* filter = nullptr;
    HelpWordSink* sink = nullptr;
    uint16_t mode = 0;
    const char* anchor = "";
};

void parse(FuzzPageHost& host, const String& page, const uint8_t* data, size_t size,
           const ParseSetup& s)
{
    QkMemoryStream in(data, size);
    HelpHTMLParser p(in, 1);
    p.pTokenList = s.list;
    p.pKeywordList = s.keywords;
    p.pSearcher = s.searcher;
    p.pGraphicFilter = s.filter;
    p.SetWordSink(s.sink);
    p.pDocInfo = &host;
    p.aBaseURL = page;
    p.nMode = s.mode;
    p.nTopicId = 1;
    p.nKeywordTopicId = 1;
    p.aAnchor = s.anchor;
    p.bAnchorReached = p.aAnchor.empty();
    (void)p.CallParser();
}

} // namespace

size_t TopicFuzzOne(const uint8_t* data, size_t size)
{
    if (size > TOPIC_FUZZ_MAX_INPUT)
        return 0;
    FuzzPageHost host;
    host.SetPage("page.htm", std::string_view(reinterpret_cast<const char*>(data), size));
    host.SetPage("pic.png", std::string_view(PICTURE_PNG, sizeof PICTURE_PNG - 1));
    const String page = String(FuzzPageHost::FOLDER_URL) + "page.htm";

    HelpTokenList list;
    parse(host, page, data, size, {.list = &list, .filter = host.GetGraphicFilter()});
    const size_t tokens = list.Count();
    (void)CollectHelpText(list, 0, 0xFFFF, 1, false);
    list.Clear();

    // Self-embeds now come from the parsed copy in the document cache.
    host.GetDocumentCache().CreateCacheInfo(page);
    host.SetPlugIn(true);
    parse(host, page, data, size,
          {.list = &list,
           .filter = host.GetGraphicFilter(),
           .mode = HelpHTMLParser::MODE_TO_END_ANCHOR,
           .anchor = "s"});
    (void)CollectHelpText(list, 0, 0xFFFF, 0, true);
    host.SetPlugIn(false);

    HelpKeywordList keywords(1031);
    parse(host, page, data, size, {.keywords = &keywords, .mode = HelpHTMLParser::MODE_KEYWORDS});

    const SearchText searcher(SearchParam(String("\\<help\\>|\\<s"), SEARCH_REGEXP));
    parse(host, page, data, size, {.searcher = &searcher, .mode = HelpHTMLParser::MODE_TEXT});

    IndexSink sink;
    parse(host, page, data, size,
          {.sink = &sink, .mode = HelpHTMLParser::MODE_TEXT | HelpHTMLParser::MODE_WORD_INDEX});
    return tokens;
}

} // namespace qk
