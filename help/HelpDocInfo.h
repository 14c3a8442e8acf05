// HelpDocInfo: one open help document: its reader, archive, URLs, header
// texts, topics, keywords, switches, caches, history, bookmarks, annotations
// and optional debug log. Owned by whoever opened it; UI thread only. It is
// the topic parser's host (switches, topic ids, streams, document cache).
#pragma once

#include "help/AnnotationTable.h"
#include "help/BookmarkList.h"
#include "help/HelpSwitch.h"
#include "help/StyleRecord.h"
#include "help/TopicHistory.h"
#include "help/parser/HTMLDocCache.h"
#include "help/parser/HelpParserHost.h"
#include "platform/tools/Export.h"
#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"
#include "platform/ui/ApplicationAddress.h"
#include "platform/ui/Hdl.h"
#include "platform/ui/Timer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class GraphicFilter;
class HelpDebugWindow;
class HelpDocReader;
class HelpKeywordList;
class SimpleFileArchive;
class Topic;
class TopicTable;
class WordIndex;
class Link;
class SearchMonitor;
enum class SearchMode : uint16_t;

class QK_EXPORT HelpDocInfo : public HelpParserHost {
public:
    // Flag bits.
    static constexpr uint8_t FLAG_DYNAMIC_PROGRAM_SWITCH = 8;
    static constexpr uint8_t FLAG_PLUGIN = 16;
    static constexpr uint8_t FLAG_FORMATTING = 32;
    static constexpr uint8_t FLAG_NO_WAIT_CURSOR = 64;
    static constexpr uint8_t FLAG_LOAD_IMAGES = 128;
    static constexpr uint16_t LANGUAGE_UNSET = 1023;
    // The word index is dropped this long after the memory timer is started.
    static constexpr unsigned long MEMORY_CLEANUP_MS = 120000;

    HelpDocInfo();
    ~HelpDocInfo();
    HelpDocInfo(const HelpDocInfo&) = delete;
    HelpDocInfo& operator=(const HelpDocInfo&) = delete;

    // Reads the help file: 0 read, 1 cannot be opened, 2 not a help file.
    // A full read also opens the document archive "zhelp" beside the file.
    int ReadHeader(const String& file, bool headerOnly);

    [[nodiscard]] bool HasFlag(uint8_t flag) const { return (m_flags & flag) != 0; }
    void SetFlag(uint8_t flag, bool on)
    {
        m_flags = on ? uint8_t(m_flags | flag) : uint8_t(m_flags & ~flag);
    }
    // Replaces the topic table (the old one's topics are deleted).
    void SetTopicTable(std::unique_ptr<TopicTable> table);

    // The topic's title (the compiled file's titles are read first); an
    // anchored topic without a title takes the title of its page.
    String& GetTitle(Topic* topic);
    // The keywords, read on first use; may be null.
    HelpKeywordList* GetKeywordList();
    // The first non-empty value of a switch named `name` (any case). For
    // "System" without such a switch: the help ini's [Debug] System, else
    // "UNIX" (then kept as a switch).
    String FindSwitchValue(const String& name) override;
    // With the dynamic-program-switch flag: a URL in a sub-folder of the
    // document's folder sets the switch "Program" to the sub-folder's name
    // without its first character ("common" and "velluser" excepted).
    void CheckDynProgramSwitch(const String& url);

    // The paragraph style named `name` (case matters); null for other names.
    // The table is made on first use.
    const StyleRecord* FindHTMLStyle(const String& name);
    void ResetHTMLStyles();

    // The help user storage: "<help config dir>/<help file's base name>-<key>.cfg",
    // where the key (8 hex digits of the folder URL's hash) keeps apart help
    // files of one name in different folders.
    [[nodiscard]] String GetConfigName() const;
    // The name older versions used, without the folder key: read while the
    // keyed one does not exist yet (saving always writes the keyed one).
    [[nodiscard]] String GetLegacyConfigName() const;
    // A stream on `url`: the document archive for URLs in the document's
    // folder that it holds, otherwise the file system or the internet.
    [[nodiscard]] std::unique_ptr<QkStream> CreateRemoteStream(const String& url) const override;
    [[nodiscard]] bool DoesURLExist(const String& url) const;

    // Handler of aMemoryTimer: drops the word index (made again on next
    // use). While a search runs the index stays and the timer starts anew.
    long MemoryCleanUpTimerHdl(Timer* timer);

    // Replaces the debug log (captioned with the file URL).
    void CreateDebugWindow(bool minimized);

    // Bookmarks and annotations in the help user storage. Reading replaces
    // the bookmark list and adds to the annotations; writing answers false
    // when the storage could not be written.
    void ReadBookmarks();
    // Saves the bookmarks after a change and calls aBookmarksChangedHdl.
    bool SaveBookmarks();
    void ReadAnnotations();
    bool WriteAnnotations();

    // Topic parsing and full-text search (HelpDocParsing.cpp, HelpDocSearch.cpp).
    // Parses a document-cache record's page into its tokens; false (and the
    // record removed) when the page cannot be read or parsed.
    bool FillCache(HTMLCacheInfo* info);
    // The graphic filter of the document's pages, made on first need by
    // CreateGraphicFilter (suite modules path).
    GraphicFilter* GetGraphicFilter() override;
    // The icon before command links (resource RID_COMMAND_ICON).
    [[nodiscard]] Graphic GetCommandIcon() override;
    // The word index, made on first use; named like the user storage with
    // the language code + "x" as extension.
    WordIndex* GetWordIndex();
    // One full-text search; the hits replace aSearchResults (in title
    // order) and each is passed to `foundLink` (the topic id as argument).
    // True when the page scan found something. `monitor` (may be null)
    // shows progress and cancels by being hidden.
    bool StartSearch(const String& text, SearchMode mode, bool useIndex, const Link* foundLink,
                     SearchMonitor* monitor = nullptr);

    // The client application that asked for this document (a copy), or none.
    void SetRequestedFrom(const ApplicationAddress* sender)
    {
        pRequestedFrom = sender ? std::make_unique<ApplicationAddress>(*sender) : nullptr;
    }

    std::unique_ptr<HelpDocReader> pReader;
    SimpleFileArchive* pArchive = nullptr; // kept by HelpDLL, not owned
    String aFolderURL;                     // ends in "/"
    String aFileURL;
    String aTitle;
    String aCopyright;
    uint16_t nLanguage = LANGUAGE_UNSET;
    std::unique_ptr<TopicTable> pTopicTable;
    Topic* pMainTopic = nullptr; // an entry of pTopicTable
    TopicHistory aHistory;
    std::unique_ptr<HelpKeywordList> pKeywordList;
    HelpSwitches aSwitches;
    AnnotationTable aAnnotations;
    BookmarkList aBookmarks;
    std::vector<uint32_t> aSearchResults;
    HTMLDocCache aDocumentCache; // pages to parse ahead; no capacity
    HTMLDocCache aTopicCache;    // parsed topics, capacity 10 or 0
    uint32_t nDefTabWidth = 720; // twips
    uint32_t nHelpTreeMode = 0;  // 0 none, 1 "H2", 2 "ALL"
    std::unique_ptr<HelpDebugWindow> pDebugWindow;
    std::unique_ptr<WordIndex> pWordIndex;
    std::unique_ptr<std::vector<StyleRecord>> pStyles; // made by FindHTMLStyle; never resized
    Timer aMemoryTimer; // MEMORY_CLEANUP_MS; started by the search's owner
    // Called with this document after a bookmark was added, renamed or removed.
    Hdl aBookmarksChangedHdl;
    std::unique_ptr<ApplicationAddress> pRequestedFrom;

private:
    // The rest of the parser's view of the document (HelpDocParsing.cpp).
    [[nodiscard]] uint32_t FindURLTopic(const String& url) override;
    [[nodiscard]] HTMLDocCache& GetDocumentCache() override { return aDocumentCache; }
    [[nodiscard]] bool IsPlugIn() const override { return HasFlag(FLAG_PLUGIN); }
    void ShowDebugInfo(const String& title, const String& text) override;

    void CreateHTMLStyles();

    uint8_t m_flags = FLAG_LOAD_IMAGES;
    std::unique_ptr<GraphicFilter> m_graphicFilter;
    uint16_t m_searchesRunning = 0; // StartSearch calls on the stack
};

} // namespace qk
