// HelpDocReader: both help file forms into a HelpDocInfo.
//
// Texts: the keyword names of a configuration file are cp1252; its other
// texts are taken as UTF-8 when they are valid UTF-8 and as cp1252 otherwise,
// so no text enters memory as invalid UTF-8. Compiled files hold cp1252,
// converted by the stream. Damage in a compiled file (a count or offset that
// does not fit the file) answers 2 and leaves the document without tables.
#include "help/HelpDocReader.h"

#include "help/CompiledHelpFile.h"
#include "help/HelpDebugWindow.h"
#include "help/HelpDocInfo.h"
#include "help/HelpLocations.h"
#include "help/TopicTable.h"
#include "help/base/HelpKeywordList.h"
#include "help/base/HelpURL.h"
#include "platform/tools/Assert.h"
#include "platform/tools/CharSet.h"
#include "platform/tools/Config.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/QkFileStream.h"

namespace qk {

namespace {

// A help file is a regular file: a FIFO named as one must not stall the
// viewer in open().
constexpr uint16_t READ_MODE =
    STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYNONE | QkFileStream::STREAM_REGULAR_ONLY;
// Compared without regard to case against only the first four bytes read, before the compiled
// magic is tried.
constexpr char INI_MAGIC[] = ";QKH";
// Both forms set the topic cache to this size; in the configuration form the Debug key
// DisableCaches then sets it to 0.
constexpr uint16_t TOPIC_CACHE_CAPACITY = 10;

// If converting from CHARSET_SYSTEM leaves the text unchanged, the raw text is returned as is;
// otherwise the raw text is converted again, this time from CHARSET_ANSI.
String textFromIni(const String& raw)
{
    const String asUtf8 = ConvertToUtf8(raw, CHARSET_SYSTEM);
    return asUtf8 == raw ? raw : ConvertToUtf8(raw, CHARSET_ANSI);
}

// True when the value, leading blanks removed, begins with "TRUE" in any case.
bool beginsWithTrue(String value)
{
    // Only spaces are stripped, so a leading tab makes the value false, while trailing text is
    // allowed: "  true1" counts as true.
    value.EraseLeadingChars(' ');
    return value.size() >= 4 && String(value.substr(0, 4)).EqualsIgnoreCase("TRUE");
}

// When HelpURL::Resolve fails, the relative text is kept as it stands rather than dropped.
String resolveOrKeep(const String& folder, const String& rel)
{
    auto abs = HelpURL::Resolve(folder, rel);
    return abs ? *abs : rel;
}

// Does nothing when the document has no debug window.
void logLine(HelpDocInfo* doc, const char* title, const String& text)
{
    if (doc->pDebugWindow)
        doc->pDebugWindow->ShowDebugInfo(String(title), text);
}

} // namespace

HelpDocReader::HelpDocReader(const String& fileName) : m_fileName(fileName) {}

HelpDocReader::~HelpDocReader() = default;

String HelpDocReader::lcl_QuickGetNewAbsURL(const String& folderURL, const String& relURL)
{
    const bool dotted = relURL.starts_with("./") || relURL.starts_with("../") ||
                        relURL.find("/./") != String::npos || relURL.find("/../") != String::npos;
    if (HelpURL::HasScheme(relURL) || dotted)
        return resolveOrKeep(folderURL, relURL);
    return folderURL + relURL;
}

int HelpDocReader::ReadHeader(HelpDocInfo* doc, bool headerOnly)
{
    // Sized for the compiled magic and zeroed; a shorter file leaves `got` below the size, which
    // only the four-byte ini test can still pass.
    char start[CompiledHelpFile::MAGIC_SIZE] = {};
    size_t got = 0;
    {
        QkFileStream file(m_fileName, READ_MODE);
        if (file.GetError() != ERRCODE_NONE)
            return READ_CANNOT_OPEN;
        got = file.Read(start, sizeof(start));
    }
    const std::string_view head(start, got);
    bool compiled = false;
    if (got >= 4 && String(head.substr(0, 4)).EqualsIgnoreCase(INI_MAGIC))
        compiled = false;
    else if (got == sizeof(start) && String(head).EqualsIgnoreCase(CompiledHelpFile::MAGIC))
        compiled = true;
    else
        return READ_NOT_A_HELP_FILE;

    // The path is made absolute because later reads reopen the file through m_fileName, and the
    // file and folder URLs are derived from it.
    DirEntry abs(m_fileName);
    if (!abs.ToAbs())
        return READ_NOT_A_HELP_FILE;
    m_fileName = abs.GetFull();
    const auto fileURL = HelpURL::FromPath(m_fileName);
    const auto folderURL = fileURL ? HelpURL::GetFolder(*fileURL) : std::nullopt;
    if (!folderURL)
        return READ_NOT_A_HELP_FILE;
    doc->aFileURL = *fileURL;
    doc->aFolderURL = *folderURL;
    // Joining by plain concatenation in lcl_QuickGetNewAbsURL relies on this trailing slash.
    QK_ASSERT(!doc->aFolderURL.empty() && doc->aFolderURL.back() == '/',
              "HelpDocReader::ReadHeader", "a folder URL ends in \"/\"");
    return compiled ? ReadBinHTMLHeader(doc, headerOnly) : ReadHTMLHeader(doc, headerOnly);
}

int HelpDocReader::ReadHTMLHeader(HelpDocInfo* doc, bool headerOnly)
{
    Config cfg(m_fileName);
    cfg.SetGroup("Main");
    const uint32_t mainId = cfg.ReadKey("Index").ToUInt32();
    doc->aTitle = textFromIni(cfg.ReadKey("Title"));
    doc->aCopyright = textFromIni(cfg.ReadKey("Copyright"));
    const String version = cfg.ReadKey("Version");
    // Without a Version key, any earlier m_versionNumber is left as it was.
    if (!version.empty())
        m_versionNumber = version.ToUInt16();
    const String tree = cfg.ReadKey("HelpTree");
    // "H2" gives 1 and "ALL" gives 2, in any case; a missing or unknown value gives 0.
    doc->nHelpTreeMode = tree.EqualsIgnoreCase("H2") ? 1 : tree.EqualsIgnoreCase("ALL") ? 2 : 0;
    m_upgradable = beginsWithTrue(cfg.ReadKey("Upgradable")) ? 1 : 0;
    const uint16_t language = cfg.ReadKey("Language").ToUInt16();
    // A missing or zero Language keeps the document's current language.
    if (language != 0)
        doc->nLanguage = language;
    doc->SetFlag(HelpDocInfo::FLAG_DYNAMIC_PROGRAM_SWITCH,
                 beginsWithTrue(cfg.ReadKey("DynamicProgramSwitch")));
    // A header-only read returns here, so the document gets no topic table, keywords, switches or
    // caches.
    if (headerOnly)
        return READ_OK;

    // The order matters here: titles and keywords are added while `table` is still held locally,
    // and the main topic is looked up before the table is moved into the document.
    std::unique_ptr<TopicTable> table = CreateHTMLTopicTable(cfg, doc);
    if (!table)
        return READ_NOT_A_HELP_FILE;
    ScanHTMLTopicTitles(cfg, table.get());
    doc->pKeywordList = CreateHTMLKeywordList(cfg, table.get(), doc);
    doc->pMainTopic = table->Get(mainId);
    doc->SetTopicTable(std::move(table));

    cfg.SetGroup("Switches");
    for (uint16_t i = 0; i < cfg.GetKeyCount(); ++i)
        doc->aSwitches.push_back(std::make_unique<HelpSwitch>(textFromIni(cfg.GetKeyName(i)),
                                                              textFromIni(cfg.ReadKey(i))));

    // Unlike topic URLs, a cache name that cannot be resolved is dropped instead of being kept as
    // relative text.
    cfg.SetGroup("DocumentCache");
    for (uint16_t i = 0; i < cfg.GetKeyCount(); ++i)
        if (auto abs = HelpURL::Resolve(doc->aFolderURL, cfg.GetKeyName(i)))
            doc->aDocumentCache.CreateCacheInfo(*abs);

    doc->aTopicCache.SetCapacity(TOPIC_CACHE_CAPACITY);
    // DisableCaches must equal "TRUE" exactly (any case), unlike the prefix test of
    // beginsWithTrue; when it matches, it overrides the capacity set just above and empties the
    // document cache.
    Config helpIni(FindININame(false, nullptr));
    helpIni.SetGroup("Debug");
    if (helpIni.ReadKey("DisableCaches").EqualsIgnoreCase("TRUE")) {
        doc->aTopicCache.SetCapacity(0);
        doc->aDocumentCache.Clear();
    }
    return READ_OK;
}

std::unique_ptr<TopicTable> HelpDocReader::CreateHTMLTopicTable(Config& cfg, HelpDocInfo* doc)
{
    cfg.SetGroup("HelpIds");
    if (cfg.GetKeyCount() == 0)
        return nullptr;
    auto table = std::make_unique<TopicTable>(true);
    for (uint16_t i = 0; i < cfg.GetKeyCount(); ++i) {
        const String key = cfg.GetKeyName(i);
        // A key that yields 0 (not a number, or zero) is logged and skipped.
        const uint32_t id = key.ToUInt32();
        if (id == 0) {
            logLine(doc, "Ungueltige ID", key);
            continue;
        }
        // The first entry for an id wins; later duplicates are logged and skipped.
        if (table->IsKeyValid(id)) {
            logLine(doc, "Doppelte ID", String::CreateFromUInt64(id));
            continue;
        }
        String value = cfg.ReadKey(i);
        // The value is cut at its first '=', and a trailing '#' is then removed: "page.htm#=x"
        // becomes "page.htm". With no '=', find returns npos and the whole value is kept.
        value = value.substr(0, value.find('='));
        if (!value.empty() && value.back() == '#')
            value.pop_back();
        auto topic = std::make_unique<Topic>(resolveOrKeep(doc->aFolderURL, value), id, 1);
        // The topic is released only after a successful insert, so the table then owns it; on
        // failure the unique_ptr frees it, and the remaining keys are ignored.
        if (!table->Insert(id, topic.get()))
            break; // the table is full
        topic.release();
    }
    // Sorted once: inserting each topic at its place moves the index each time.
    table->RebuildURLIndex();
    return table;
}

void HelpDocReader::ScanHTMLTopicTitles(Config& cfg, TopicTable* table)
{
    // Titles for ids the table does not hold are ignored.
    cfg.SetGroup("Titles");
    for (uint16_t i = 0; i < cfg.GetKeyCount(); ++i)
        if (Topic* t = table->Get(cfg.GetKeyName(i).ToUInt32()))
            t->aTitle = textFromIni(cfg.ReadKey(i));
}

std::unique_ptr<HelpKeywordList>
HelpDocReader::CreateHTMLKeywordList(Config& cfg, TopicTable* table, HelpDocInfo* doc)
{
    auto list = std::make_unique<HelpKeywordList>(doc->nLanguage);
    std::vector<std::pair<String, String>> targetsOf;
    cfg.SetGroup("Keywords");
    for (uint16_t i = 0; i < cfg.GetKeyCount(); ++i) {
        // Keyword names are converted straight from CHARSET_ANSI, without the test textFromIni
        // makes.
        const String keyword = ConvertToUtf8(cfg.GetKeyName(i), CHARSET_ANSI);
        const String targets = cfg.ReadKey(i);
        for (const std::string_view token : SplitTokens(targets, ';')) {
            String part(token);
            part.EraseLeadingAndTrailingChars(' ');
            // An empty target ("a.htm;") names no page.
            if (part.empty())
                continue;
            // Each target gives one pair, so "k=a.htm; b.htm" gives two pairs with keyword k.
            targetsOf.emplace_back(keyword, resolveOrKeep(doc->aFolderURL, part));
        }
    }
    // Pages no topic names get their topics in one go, then each target is
    // a look-up.
    std::vector<String> urls;
    urls.reserve(targetsOf.size());
    for (const auto& [keyword, url] : targetsOf)
        urls.push_back(url);
    table->AddURLTopics(urls);
    std::vector<std::pair<String, uint32_t>> pairs;
    pairs.reserve(targetsOf.size());
    // The keyword is moved out of targetsOf, which is not read after this loop.
    for (auto& [keyword, url] : targetsOf)
        pairs.emplace_back(std::move(keyword), table->FindURLTopic(url));
    list->AddKeywords(pairs);
    return list;
}

int HelpDocReader::ReadBinHTMLHeader(HelpDocInfo* doc, bool headerOnly)
{
    QkFileStream file(m_fileName, READ_MODE);
    if (file.GetError() != ERRCODE_NONE)
        return READ_CANNOT_OPEN;
    // The file size is handed to the reader, so its ReadX calls can reject counts and offsets that
    // do not fit the file.
    CompiledHelpFile bin(file, file.GetSize());
    CompiledHelpHeader h;
    if (!bin.ReadHeader(h))
        return READ_NOT_A_HELP_FILE;
    // These offsets are recorded even on a header-only read, for the later ScanTitles and
    // ScanKeywords calls.
    m_titlesOffset = h.nTitlesOffset;
    m_keywordsOffset = h.nKeywordsOffset;
    m_date = h.nDate;
    m_versionNumber = h.nVersionNumber;
    m_upgradable = h.nUpgradable;
    doc->nHelpTreeMode = h.nHelpTreeMode;
    if (h.nLanguage)
        doc->nLanguage = *h.nLanguage;
    // Only the lowest bit of nDynamicSwitch sets the flag.
    doc->SetFlag(HelpDocInfo::FLAG_DYNAMIC_PROGRAM_SWITCH, (h.nDynamicSwitch & 1) != 0);
    if (headerOnly)
        return READ_OK;

    std::vector<std::pair<uint32_t, String>> topics;
    std::vector<std::pair<String, String>> switches;
    std::vector<String> cache;
    // An offset of 0 means that section is absent and is skipped. Any failed read, or too many
    // topics, returns before a table exists, so the document is left without tables.
    if ((h.nTopicsOffset && !bin.ReadTopics(h.nTopicsOffset, topics)) ||
        topics.size() > TopicTable::MAX_TOPICS ||
        (h.nSwitchesOffset && !bin.ReadSwitches(h.nSwitchesOffset, switches)) ||
        (h.nCacheOffset && !bin.ReadDocumentCache(h.nCacheOffset, cache)))
        return READ_NOT_A_HELP_FILE;

    auto table = std::make_unique<TopicTable>(false);
    for (auto& [id, rel] : topics) {
        auto topic = std::make_unique<Topic>(lcl_QuickGetNewAbsURL(doc->aFolderURL, rel), id, 1);
        // Unlike the configuration form, a failed insert does not stop the loop; the unique_ptr
        // frees that topic and the loop goes on to the next.
        if (table->Insert(id, topic.get()))
            topic.release();
    }
    // The stored index spares the sort, but only an index that matches the
    // table is used; anything else is rebuilt from the topics.
    std::vector<uint32_t> index;
    // The count passed is the number of topics read, which can differ from the number inserted;
    // IsURLIndexValid below decides whether the stored index is kept.
    if (h.nURLIndexOffset && bin.ReadURLIndex(h.nURLIndexOffset, uint16_t(topics.size()), index)) {
        auto ids = std::make_unique<IDs>(0, 128);
        ids->TakeOver(std::move(index));
        table->SetURLIndex(std::move(ids));
    }
    if (!table->IsURLIndexValid())
        table->RebuildURLIndex();

    for (auto& [name, value] : switches)
        doc->aSwitches.push_back(std::make_unique<HelpSwitch>(name, value));
    for (const String& rel : cache)
        doc->aDocumentCache.CreateCacheInfo(lcl_QuickGetNewAbsURL(doc->aFolderURL, rel));
    doc->aTopicCache.SetCapacity(TOPIC_CACHE_CAPACITY);

    doc->aTitle = h.aTitle;
    doc->aCopyright = h.aCopyright;
    // Looked up before the table is moved into the document.
    doc->pMainTopic = table->Get(h.nMainId);
    doc->SetTopicTable(std::move(table));
    return READ_OK;
}

void HelpDocReader::ScanTitles(HelpDocInfo* doc)
{
    if (m_titlesOffset == 0)
        return;
    const uint32_t offset = m_titlesOffset;
    // The offset is cleared before the open, so a failed open, a missing topic table or a failed
    // read is never retried.
    m_titlesOffset = 0;
    QkFileStream file(m_fileName, READ_MODE);
    if (file.GetError() != ERRCODE_NONE || !doc->pTopicTable)
        return;
    CompiledHelpFile bin(file, file.GetSize());
    std::vector<std::pair<uint32_t, String>> titles;
    if (!bin.ReadTitles(offset, titles))
        return;
    // Titles for ids the table does not hold are dropped.
    for (auto& [id, title] : titles)
        if (Topic* t = doc->pTopicTable->Get(id))
            t->aTitle = std::move(title);
}

void HelpDocReader::ScanKeywords(HelpDocInfo* doc)
{
    if (m_keywordsOffset == 0)
        return;
    const uint32_t offset = m_keywordsOffset;
    m_keywordsOffset = 0;
    QkFileStream file(m_fileName, READ_MODE);
    if (file.GetError() != ERRCODE_NONE || !doc->pTopicTable)
        return;
    CompiledHelpFile bin(file, file.GetSize());
    std::vector<CompiledKeyword> keywords;
    if (!bin.ReadKeywords(offset, keywords))
        return;
    // Each keyword is added once per listed id that the table holds; the new list replaces any
    // earlier keyword list of the document.
    auto list = std::make_unique<HelpKeywordList>(doc->nLanguage);
    for (const CompiledKeyword& kw : keywords)
        for (uint32_t id : kw.aIds)
            if (doc->pTopicTable->IsKeyValid(id))
                list->AddKeyword(kw.aText, id);
    doc->pKeywordList = std::move(list);
}

} // namespace qk
