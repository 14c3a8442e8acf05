// The topic parser under arbitrary input: the display parse (with images,
// maps, embedding of the page itself and the text face over its tokens), an
// anchor extract served through the document cache, the keyword parse of the
// help compiler and the search parse.
#include "help/fuzz/TopicFuzzTarget.h"

#include "help/HelpDebugWindow.h"
#include "help/HelpDocInfo.h"
#include "help/HelpKeywordList.h"
#include "help/HelpURL.h"
#include "help/TopicTable.h"
#include "help/parser/HelpHTMLParser.h"
#include "help/parser/HelpText.h"
#include "platform/controls/GraphicFilter.h"
#include "platform/controls/SearchText.h"
#include "platform/tools/QkMemoryStream.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qk {

namespace {

// A 2 x 1 grey PNG, so that <img src="pic.png"> reads a real picture.
constexpr char kPicture[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00"
                            "\x00\x00\x02\x00\x00\x00\x01\x08\x00"
                            "\x00\x00\x00\xd1\x49\x20\x56\x00\x00\x00\x0b\x49\x44\x41\x54\x78\x9c"
                            "\x63\x60\xf8\x0f\x00\x01\x02\x01\x00"
                            "\x42\xbe\xbc\x68\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

void writeFile(const std::filesystem::path& path, const char* data, size_t size)
{
    std::ofstream(path, std::ios::binary).write(data, std::streamsize(size));
}

struct ParseSetup {
    HelpTokenList* list = nullptr;
    HelpKeywordList* keywords = nullptr;
    const SearchText* searcher = nullptr;
    GraphicFilter* filter = nullptr;
    uint16_t mode = 0;
    const char* anchor = "";
};

void parse(HelpDocInfo& doc, const String& page, const uint8_t* data, size_t size,
           const ParseSetup& s)
{
    QkMemoryStream in(data, size);
    HelpHTMLParser p(in, 1);
    p.pTokenList = s.list;
    p.pKeywordList = s.keywords;
    p.pSearcher = s.searcher;
    p.pGraphicFilter = s.filter;
    p.pDocInfo = &doc;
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
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "qktopic-fuzz-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return 0;
    writeFile(fs::path(folder) / "page.htm", reinterpret_cast<const char*>(data), size);
    writeFile(fs::path(folder) / "pic.png", kPicture, sizeof kPicture - 1);

    size_t tokens = 0;
    {
        HelpDocInfo doc;
        doc.pTopicTable = std::make_unique<TopicTable>(true);
        doc.aFolderURL = *HelpURL::FromPath(folder) + "/";
        doc.aFileURL = doc.aFolderURL + "test.hcf";
        doc.aSwitches.push_back(std::make_unique<HelpSwitch>(String("System"), String("UNIX")));
        doc.aSwitches.push_back(std::make_unique<HelpSwitch>(String("Lang"), String("de")));
        doc.pDebugWindow = std::make_unique<HelpDebugWindow>();
        const String page = doc.aFolderURL + "page.htm";
        GraphicFilter filter;

        HelpTokenList list;
        parse(doc, page, data, size, {.list = &list, .filter = &filter});
        tokens = list.Count();
        (void)CollectHelpText(list, 0, 0xFFFF, 1, false);
        list.Clear();

        // Self-embeds now come from the parsed copy in the document cache.
        doc.aDocumentCache.CreateCacheInfo(page);
        parse(doc, page, data, size,
              {.list = &list,
               .filter = &filter,
               .mode = HelpHTMLParser::MODE_TO_END_ANCHOR,
               .anchor = "s"});
        (void)CollectHelpText(list, 0, 0xFFFF, 0, true);

        HelpKeywordList keywords(1031);
        parse(doc, page, data, size,
              {.keywords = &keywords, .mode = HelpHTMLParser::MODE_KEYWORDS});

        const SearchText searcher(SearchParam(String("\\<help\\>|\\<s"), SEARCH_REGEXP));
        parse(doc, page, data, size, {.searcher = &searcher, .mode = HelpHTMLParser::MODE_TEXT});
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return tokens;
}

} // namespace qk
