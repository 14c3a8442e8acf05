// HelpDocReader: reads a help file in either form into a help document.
//
// Forms, told apart by the first bytes:
//   - the help configuration file, an ini text starting ";QKH" (any case),
//     groups Main, HelpIds, Titles, Keywords, Switches, DocumentCache;
//   - the compiled help file starting "QkHelp" (any case), see
//     CompiledHelpFile.h; its titles and keywords are read on first need.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>

namespace qk {

class Config;
class HelpDocInfo;
class HelpKeywordList;
class HelpLink;
class HelpTokenList;
class Topic;
class TopicTable;

class QK_EXPORT HelpDocReader {
public:
    // Results of ReadHeader.
    enum : int { READ_OK = 0, READ_CANNOT_OPEN = 1, READ_NOT_A_HELP_FILE = 2 };

    explicit HelpDocReader(const String& fileName);
    ~HelpDocReader();
    HelpDocReader(const HelpDocReader&) = delete;
    HelpDocReader& operator=(const HelpDocReader&) = delete;

    // 0 read, 1 the file cannot be opened, 2 not a help file (wrong start,
    // damaged content, unusable path, a configuration file without topics).
    // With `headerOnly` only the header values are read.
    int ReadHeader(HelpDocInfo* doc, bool headerOnly);
    int ReadHTMLHeader(HelpDocInfo* doc, bool headerOnly);
    int ReadBinHTMLHeader(HelpDocInfo* doc, bool headerOnly);

    // Configuration form: the topics of [HelpIds] (null when it has no keys),
    // the titles of [Titles], the keywords of [Keywords].
    std::unique_ptr<TopicTable> CreateHTMLTopicTable(Config& cfg, HelpDocInfo* doc);
    void ScanHTMLTopicTitles(Config& cfg, TopicTable* table);
    std::unique_ptr<HelpKeywordList> CreateHTMLKeywordList(Config& cfg, TopicTable* table,
                                                           HelpDocInfo* doc);

    // Compiled form: read the titles / keywords section once; nothing for the
    // configuration form or on later calls.
    void ScanTitles(HelpDocInfo* doc);
    void ScanKeywords(HelpDocInfo* doc);

    // The tokens of `topic` (its page, or the part under its "#anchor"),
    // owned by the caller: from the document's topic cache when it holds
    // them, else parsed from the document's stream and then cached. `link`
    // (may be null) is the link that leads there; its end-marker flag reads
    // the part only up to the anchor "END". Null with `error` 1 when the
    // page cannot be opened, does not parse or gives no tokens. ReadTopic
    // also removes trailing empty lines.
    std::unique_ptr<HelpTokenList> ReadTopic(Topic* topic, HelpDocInfo* doc, int& error,
                                             const HelpLink* link);
    std::unique_ptr<HelpTokenList> ReadHTMLTpc(int& error, Topic* topic, HelpDocInfo* doc,
                                               const HelpLink* link);
    // The topic cache's key for a topic URL read with the given parser mode.
    [[nodiscard]] static String TopicCacheKey(const String& url, uint16_t mode);

    // The folder URL and a stored URL joined as text; a URL with a scheme is
    // taken as it is and one with "." or ".." segments is resolved.
    [[nodiscard]] static String lcl_QuickGetNewAbsURL(const String& folderURL,
                                                      const String& relURL);

    // The help file; its absolute path after ReadHeader.
    [[nodiscard]] const String& GetFileName() const { return m_fileName; }
    [[nodiscard]] uint32_t GetDate() const { return m_date; }
    [[nodiscard]] uint16_t GetVersionNumber() const { return m_versionNumber; }
    [[nodiscard]] bool IsUpgradable() const { return m_upgradable != 0; }
    [[nodiscard]] uint32_t GetTitlesOffset() const { return m_titlesOffset; }
    [[nodiscard]] uint32_t GetKeywordsOffset() const { return m_keywordsOffset; }

private:
    String m_fileName;
    uint32_t m_titlesOffset = 0; // section still to read; 0 when none or read
    uint32_t m_keywordsOffset = 0;
    uint32_t m_date = 0; // yyyymmdd; 0 when unknown
    uint16_t m_versionNumber = 0;
    uint8_t m_upgradable = 0;
};

} // namespace qk
