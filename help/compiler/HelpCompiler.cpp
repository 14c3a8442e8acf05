// HelpCompiler: reads a help document, collects page titles and keywords
// with the topic parser and writes the compiled form (layout: see
// help/CompiledHelpFile.h, version 309).
//
// Nothing is created before every check has passed: writability is tested
// without opening the output files, so a failed run leaves the folder as it
// was. The result file appears only by renaming a complete, synced "qk_"
// file over it; a failed write removes the "qk_" file.
//
// Invariants:
//   1. The main topic is looked up by id after the extra infos replaced
//      topics, so it never names a deleted topic.
//   2. Only the "System" switch the document added while compiling (its
//      default) is left out; a "System" switch the author wrote is kept.
#include "help/compiler/HelpCompiler.h"

#include "help/CompiledHelpFile.h"
#include "help/HelpDLL.h"
#include "help/HelpDebugWindow.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/HelpResId.h"
#include "help/TopicTable.h"
#include "help/base/HelpKeywordList.h"
#include "help/base/HelpURL.h"
#include "help/base/SortedStrings.h"
#include "help/parser/HelpHTMLParser.h"
#include "platform/tools/Assert.h"
#include "platform/tools/Config.h"
#include "platform/tools/Date.h"
#include "platform/tools/Link.h"
#include "platform/tools/QkFileStream.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace qk {

namespace {

namespace fs = std::filesystem;

String withExtension(const String& file, const char* ext)
{
    fs::path p(file.c_str());
    // replace_extension swaps the last extension or adds one, so "d/a.hcf" with ".qkh" gives
    // "d/a.qkh".
    p.replace_extension(ext);
    return String(p.string());
}

bool hasExtension(const String& file, const char* ext)
{
    // Compared ignoring case, so "A.QKH" also counts as a compiled file.
    return String(fs::path(file.c_str()).extension().string()).EqualsIgnoreCase(ext);
}

// Whether `path` could be written: an existing file must be writable, a
// missing one needs a writable folder. Nothing is created.
bool canWrite(const String& path)
{
    // The error_code overloads keep failing file-system queries from throwing. An existing
    // directory at the path counts as not writable. A missing file needs write and search
    // permission on its parent, or on "." for a bare name.
    std::error_code ec;
    if (fs::exists(path.c_str(), ec))
        return ::access(path.c_str(), W_OK) == 0 && !fs::is_directory(path.c_str(), ec);
    fs::path dir = fs::path(path.c_str()).parent_path();
    if (dir.empty())
        dir = ".";
    return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

String pageOf(const String& url)
{
    // Topics anchored into the same page share one page URL: "a.htm#x" and "a.htm#y" both give
    // "a.htm".
    return String(HelpURL::WithoutFragment(url));
}

String relativeTo(const String& folderURL, const String& url)
{
    return HelpURL::MakeRelative(folderURL, url);
}

// A log in the compiler's own line format, kept when there is no progress link.
class CompileLog {
public:
    // Active only when there is no progress link. The window is owned here except while attached:
    // Attach moves it into the document so the document's own messages reach it, and Detach moves
    // it back.
    explicit CompileLog(bool active) : m_active(active) {}
    void Line(const char* title, const String& text)
    {
        if (HelpDebugWindow* w = Window())
            w->ShowDebugInfo(String(title), text);
    }
    void Attach(HelpDocInfo& doc)
    {
        if (m_active)
            doc.pDebugWindow = std::move(m_window);
        m_doc = &doc;
    }
    void Detach()
    {
        if (m_doc && m_active)
            m_window = std::move(m_doc->pDebugWindow);
        m_doc = nullptr;
    }
    void Save(const String& path)
    {
        // Detach comes first so the window is back in m_window before its log is copied. The log
        // file is truncated on each saved run.
        Detach();
        if (!m_active || !m_window)
            return;
        QkFileStream out(path, STREAM_WRITE | STREAM_TRUNC);
        if (out.IsOpen())
            m_window->CopyLog(out);
    }
    HelpDebugWindow* Window()
    {
        if (!m_active)
            return nullptr;
        // The window lives in the document while attached, and here otherwise.
        return m_doc ? m_doc->pDebugWindow.get() : m_window.get();
    }

private:
    bool m_active;
    std::unique_ptr<HelpDebugWindow> m_window = std::make_unique<HelpDebugWindow>();
    HelpDocInfo* m_doc = nullptr;
};

struct Placeholders {
    uint64_t switches = 0;
    uint64_t cache = 0;
    uint64_t urlIndex = 0;
};

// Writes the section at the end and its position into `placeholder`.
template <typename F> void writeSection(QkStream& out, uint64_t placeholder, F&& body)
{
    // The body goes at the end of the file. Then its 32-bit start is written over the placeholder
    // and the stream returns to the end, so sections may come in any order. Oversized files are
    // refused only by the final size check in writeCompiled.
    const uint64_t pos = out.SeekToEnd();
    body();
    out.Seek(placeholder);
    out << uint32_t(pos);
    out.SeekToEnd();
}

bool writeCompiled(const String& path, HelpDocInfo& doc, const HelpKeywordList& keywords,
                   uint16_t version, size_t switchesBefore, String& failure)
{
    TopicTable& table = *doc.pTopicTable;
    // Every count stored as 16 bits is checked before the file is opened, so a refusal writes
    // nothing at all.
    if (keywords.Count() > 0xFFFF || doc.aSwitches.size() > 0xFFFF ||
        doc.aDocumentCache.Count() > 0xFFFF || table.Count() > 0xFFFF) {
        failure = "too many entries for the compiled form";
        return false;
    }
    for (size_t i = 0; i < keywords.Count(); ++i)
        if (keywords[i].aIds.size() > 0xFFFF) {
            failure = "too many topics for keyword " + keywords[i].aText;
            return false;
        }
    // STREAM_TRUNC empties a temp file left over from an earlier run.
    QkFileStream out(path, STREAM_WRITE | STREAM_TRUNC);
    if (!out.IsOpen()) {
        failure = "cannot open";
        return false;
    }
    // Header (CompiledHelpFile.h): offsets 10, 14, 18 and 22 are patched below.
    out.Write(CompiledHelpFile::MAGIC, CompiledHelpFile::MAGIC_SIZE);
    out << CompiledHelpFile::CURRENT_VERSION;
    out << uint32_t(0) << uint32_t(0) << uint32_t(0) << uint32_t(0);
    out << uint32_t(doc.pMainTopic ? doc.pMainTopic->nId : 0);
    out << uint32_t(doc.nDefTabWidth);
    out << doc.aTitle << doc.aCopyright;
    Placeholders at;
    at.switches = out.Tell();
    out << uint32_t(0);
    out << uint16_t(doc.nHelpTreeMode);
    out << Date::Today().GetDate();
    out << version;
    out << uint8_t(doc.pReader && doc.pReader->IsUpgradable() ? 1 : 0);
    at.cache = out.Tell();
    out << uint32_t(0);
    out << doc.nLanguage;
    out << uint8_t(doc.HasFlag(HelpDocInfo::FLAG_DYNAMIC_PROGRAM_SWITCH) ? 1 : 0);
    at.urlIndex = out.Tell();
    out << uint32_t(0);

    writeSection(out, /*topics*/ 10, [&] {
        out << uint32_t(table.Count());
        for (const auto& [id, topic] : table.Entries())
            out << id << relativeTo(doc.aFolderURL, topic->aURL);
    });
    writeSection(out, /*titles*/ 14, [&] {
        out << uint32_t(table.Count());
        for (const auto& [id, topic] : table.Entries())
            out << id << topic->aTitle;
    });
    writeSection(out, /*keywords*/ 22, [&] {
        out << uint16_t(keywords.Count());
        for (size_t i = 0; i < keywords.Count(); ++i) {
            const HelpKeyword& k = keywords[i];
            out << k.aText << uint16_t(k.aIds.size());
            for (uint32_t id : k.aIds)
                out << id;
        }
    });
    // The default "System" switch the document added while compiling is
    // not part of the help file; the author's own switches all are.
    [[maybe_unused]] const size_t switchesRead = doc.aSwitches.size();
    // Starting at switchesBefore skips the switches ReadHeader produced. The break means only the
    // first added "System" switch, case ignored, is dropped.
    for (size_t i = switchesBefore; i < doc.aSwitches.size(); ++i)
        if (doc.aSwitches[i]->aName.EqualsIgnoreCase("System")) {
            doc.aSwitches.erase(doc.aSwitches.begin() + std::ptrdiff_t(i));
            break;
        }
    QK_ASSERT(doc.aSwitches.size() >= switchesBefore && doc.aSwitches.size() + 1 >= switchesRead,
              "HelpCompiler", "only one added switch is left out (2)");
    writeSection(out, at.switches, [&] {
        out << uint16_t(doc.aSwitches.size());
        for (const auto& s : doc.aSwitches)
            out << s->aName << s->aValue;
    });
    writeSection(out, at.cache, [&] {
        // Last first: the reader puts each record it reads in front, so the
        // list reads back in the order it has now.
        out << uint16_t(doc.aDocumentCache.Count());
        // i-- > 0 counts from Count()-1 down to 0 without wrapping below zero.
        for (size_t i = doc.aDocumentCache.Count(); i-- > 0;)
            out << relativeTo(doc.aFolderURL, doc.aDocumentCache.GetObject(i)->aURL);
    });
    // Without a URL index its placeholder stays 0.
    if (const IDs* index = table.GetURLIndex()) {
        writeSection(out, at.urlIndex, [&] {
            for (uint16_t i = 0; i < index->Count(); ++i)
                out << (*index)[i];
        });
    }
    // Flush and Sync come before the error check so the data is on disk before the caller renames
    // the file. A size above 0xFFFFFFFF is refused because every offset is 32 bits.
    const bool ok =
        out.Flush() && out.Sync() && out.GetError() == ERRCODE_NONE && out.Tell() <= 0xFFFFFFFFu;
    if (!ok)
        failure = "write error";
    return ok;
}

} // namespace

void HelpCompiler::ReadExtraInfos(const String& fileName, CreateQKHExtraInfo& info)
{
    // Empty values leave the record's earlier fields, so the file only overrides. Each key of
    // "HelpIds" is read as id = URL; entries whose id is 0 are skipped later, when they are
    // applied.
    Config cfg(fileName);
    cfg.SetGroup("Update");
    if (String v = cfg.ReadKey("Title"); !v.empty())
        info.aTitle = v;
    if (String v = cfg.ReadKey("Copyright"); !v.empty())
        info.aCopyright = v;
    if (String v = cfg.ReadKey("Index"); !v.empty())
        info.nMainId = v.ToUInt32();
    cfg.SetGroup("HelpIds");
    for (uint16_t i = 0; i < cfg.GetKeyCount(); ++i)
        info.aIds.push_back(std::make_unique<IDInfo>(cfg.GetKeyName(i).ToUInt32(), cfg.ReadKey(i)));
}

bool HelpCompiler::CreateHTMLHelpFile(const String& fileName, uint16_t version,
                                      const Link* progress, CreateQKHExtraInfo* extra,
                                      const String& outputName)
{
    // A link that is not set counts as none, which also switches the log on.
    if (progress && !progress->IsSet())
        progress = nullptr;
    CompileLog log(progress == nullptr);
    if (fileName.empty())
        return false;
    // Absolute, normalised paths make every derived name independent of the current directory.
    // With no output name, "d/a.hcf" gives output "d/a.qkh", temp "d/a.qk_" and log "d/a.log";
    // with one, temp is the output name plus ".qk_".
    const String input = String(fs::absolute(fileName.c_str()).lexically_normal().string());
    const bool recompiling = hasExtension(input, ".qkh");
    const String output =
        outputName.empty() ? withExtension(input, ".qkh")
                           : String(fs::absolute(outputName.c_str()).lexically_normal().string());
    const String temp = outputName.empty() ? withExtension(input, ".qk_") : String(output + ".qk_");
    const String logName = withExtension(input, ".log");

    bool result = false;
    std::unique_ptr<CreateQKHExtraInfo> ownExtra;
    // Every return goes through finish, so the log is saved on failure too.
    const auto finish = [&](bool r) {
        log.Save(logName);
        return r;
    };

    {
        // Opened only to test that the input is readable and closed at the end of the block;
        // STREAM_NOCREATE keeps the test from creating the file.
        QkFileStream in(input,
                        STREAM_STD_READ | STREAM_NOCREATE | QkFileStream::STREAM_REGULAR_ONLY);
        if (!in.IsOpen()) {
            HelpErrorBox(RID_CANNOT_READ, input);
            return finish(false);
        }
    }
    // Both names are checked because the temp file is written and then renamed over the output.
    for (const String& path : {output, temp})
        if (!canWrite(path)) {
            HelpErrorBox(RID_CANNOT_WRITE, path);
            return finish(false);
        }
    log.Line("Scanning HCF:", input);

    HelpDocInfo doc;
    log.Attach(doc);
    // The log is attached before reading, so header messages reach the log window. Each early
    // failure detaches first so that Save finds the window again.
    if (doc.ReadHeader(input, false) != 0 || !doc.pTopicTable) {
        log.Detach();
        HelpErrorBox(RID_CANNOT_READ, input);
        return finish(false);
    }
    // Switches from here on were added after the header was read; writeCompiled looks for the
    // default "System" switch only among them.
    const size_t switchesBefore = doc.aSwitches.size();
    // Only a source document must name a language: 0, 49 and LANGUAGE_UNSET are refused. A
    // compiled input is not checked.
    if (!recompiling && (doc.nLanguage == 0 || doc.nLanguage == 49 ||
                         doc.nLanguage == HelpDocInfo::LANGUAGE_UNSET)) {
        log.Line("NO LANGUAGE", String());
        log.Detach();
        HelpErrorBox(String("No language!"));
        return finish(false);
    }
    // Recompiling with version 0 keeps the version the compiled file records.
    if (recompiling && version == 0 && doc.pReader)
        version = doc.pReader->GetVersionNumber();
    const String hcx = withExtension(input, ".hcx");
    // A .hcx file next to a compiled input supplies extra infos. Without a caller's record, one is
    // owned here for the rest of the run.
    if (recompiling && fs::exists(hcx.c_str())) {
        if (!extra) {
            ownExtra = std::make_unique<CreateQKHExtraInfo>();
            extra = ownExtra.get();
        }
        ReadExtraInfos(hcx, *extra);
    }

    TopicTable& table = *doc.pTopicTable;
    if (extra) {
        if (!extra->aTitle.empty())
            doc.aTitle = extra->aTitle;
        if (!extra->aCopyright.empty())
            doc.aCopyright = extra->aCopyright;
        // Only the id is kept, so if this topic is replaced below, the main topic is found again
        // by id instead of pointing at the deleted object.
        const uint32_t mainId = doc.pMainTopic ? doc.pMainTopic->nId : 0;
        for (const auto& info : extra->aIds) {
            const auto url = HelpURL::Resolve(doc.aFolderURL, info->aURL);
            // URLs Resolve rejects (empty text, or climbing above the root) and id 0 are skipped.
            if (!url || info->nId == 0)
                continue;
            // An existing topic with this id is removed and deleted first, so the new one takes
            // its place.
            if (Topic* old = table.Get(info->nId)) {
                table.Remove(old);
                delete old;
            }
            auto topic = std::make_unique<Topic>(*url, info->nId, uint8_t(1));
            // When Insert fails, the unique_ptr still owns the topic and frees it at the end of
            // this iteration.
            if (table.Insert(info->nId, topic.get())) {
                table.AddToURLIndex(topic.get());
                topic.release(); // the table's filler (the document) deletes it
            }
        }
        doc.pMainTopic = table.Get(mainId);
        // An unknown new index is only logged; the main topic found before stays.
        if (extra->nMainId != 0) {
            if (Topic* t = table.Get(extra->nMainId))
                doc.pMainTopic = t;
            else
                log.Line("Neuer Index ungueltig", String());
        }
    }

    QK_ASSERT(!doc.pMainTopic || table.Get(doc.pMainTopic->nId) == doc.pMainTopic, "HelpCompiler",
              "the main topic is a topic of the table (1)");

    HelpKeywordList keywords(doc.nLanguage);
    // Only a source document's own keyword list is copied in. When recompiling, the keywords come
    // from parsing the pages alone.
    if (!recompiling)
        if (HelpKeywordList* own = doc.GetKeywordList())
            for (size_t i = 0; i < own->Count(); ++i)
                for (uint32_t id : (*own)[i].aIds)
                    keywords.AddKeyword((*own)[i].aText, id);
    if (doc.pReader)
        doc.pReader->ScanTitles(&doc);

    SortedStrings pages;
    {
        std::vector<Topic*> topics;
        for (const auto& [id, t] : table.Entries())
            topics.push_back(t);
        // Each page URL enters once, compared ignoring case, so several topics on one page lead to
        // one parse.
        for (Topic* t : topics)
            pages.InsertString(pageOf(t->aURL));
    }
    CreateQKHCallbackInfo callback;
    // Counts are clamped to 16 bits. The first call carries empty text and nCurrent 0, the
    // record's defaults.
    callback.nTotal = uint16_t(std::min<size_t>(pages.Count(), 0xFFFF));
    if (progress)
        progress->Call(&callback);

    for (size_t i = 0; i < pages.Count(); ++i) {
        const String page = pages[i];
        if (progress) {
            callback.aText = page;
            callback.nCurrent = uint16_t(std::min<size_t>(i + 1, 0xFFFF));
            progress->Call(&callback);
        }
        std::unique_ptr<QkStream> stream = doc.CreateRemoteStream(page);
        // A page that cannot be opened is skipped without a log line and without failing the run.
        if (!stream)
            continue;
        log.Line("Scanning document:", page);
        HelpHTMLParser parser(*stream, 1);
        parser.pKeywordList = &keywords;
        parser.nMode = HelpHTMLParser::MODE_KEYWORDS;
        parser.pDocInfo = &doc;
        parser.aBaseURL = page;
        // The topic whose URL is this page receives both the page's keywords and its title.
        const uint32_t pageId = table.FindURLTopic(page);
        parser.nKeywordTopicId = pageId;
        parser.nTopicId = pageId;
        parser.CallParser();
        String title = parser.aTitle;
        title.EraseLeadingAndTrailingChars(' ');
        if (title.empty()) {
            log.Line("No Title", page);
            continue; // the topic keeps the title the help file gave it
        }
        // Topics with an anchor ("a.htm#x") never equal page and so keep their titles.
        if (Topic* t = table.Get(pageId))
            t->aTitle = title;
        // Every topic with exactly this URL gets the title too.
        for (const auto& [id, t] : table.Entries())
            if (t->aURL == page)
                t->aTitle = title;
    }

    String failure;
    // The temp file becomes the output only once it is complete. A failed write or rename removes
    // it and reports the output name.
    if (writeCompiled(temp, doc, keywords, version, switchesBefore, failure) &&
        std::rename(temp.c_str(), output.c_str()) == 0) {
        result = true;
    } else {
        std::remove(temp.c_str());
        HelpErrorBox(RID_CANNOT_WRITE, output);
    }
    log.Detach();
    return finish(result);
}

} // namespace qk
