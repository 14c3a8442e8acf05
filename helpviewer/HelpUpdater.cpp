// HelpUpdater: unpacking into a staging folder, installing, recompiling.
//
// The update root is not touched before every archive has unpacked into the
// staging folder; each installed file then replaces its target whole
// (FileCopier), the document archive too. Versions and the compile key come
// from HelpUpdateName: the key is <dir>_<name>, so each help file with
// archives is considered.
//
// Invariants:
//  1. Every path written below the update root is <root>/<dir>/<entry>,
//     where <dir> passed HelpUpdateName::IsSafe and <entry> passed
//     SimpleFileArchive::IsValidEntryName: nothing lands outside the root.
//  2. Entries are extracted under a fixed name in a work folder of the
//     private temporary folder, never under a name the archive chose, and
//     staged below the staging folder, so no entry can overwrite a fetched
//     archive or another entry's file.
//
// "update.inf", group "Archive" (keys in any case, repeated, values trimmed):
//   DEL=<text>           deletes every entry whose name contains <text>
//                        (both upper-cased); an empty text deletes nothing
//   RENAME=<old> <new>   renames every entry whose upper-cased name contains
//                        <old> and not <new>: the first <old> (any case)
//                        becomes <new>
// The whole file is also read as the compiler's extra infos.
#include "helpviewer/HelpUpdater.h"

#include "help/HelpResId.h"
#include "help/compiler/HelpCompiler.h"
#include "helpviewer/HelpDownloadIds.h"
#include "helpviewer/HelpUpdateName.h"
#include "platform/archive/SimpleFileArchive.h"
#include "platform/archive/ZipExtractor.h"
#include "platform/tools/Assert.h"
#include "platform/tools/Config.h"
#include "platform/tools/DebugLog.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/FileCopier.h"
#include "platform/tools/Link.h"
#include "platform/tools/QkFileStream.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace qk::viewer {

namespace {

struct ILess {
    bool operator()(const String& a, const String& b) const { return a.ICompare(b) < 0; }
};

// The last part of an entry name and the folder part before it ("" or "a/b/").
String lastPart(const String& entry)
{
    const size_t slash = entry.rfind('/');
    return slash == String::npos ? entry : String(entry.substr(slash + 1));
}

// Whether `path` names something inside `folder` (lexically: no ".." leads
// out of it).
[[maybe_unused]] bool Inside(const String& path, const String& folder)
{
    fs::path base = fs::path(std::string(folder)).lexically_normal();
    if (!base.has_filename())
        base = base.parent_path(); // "a/b/" is "a/b"
    const fs::path rel = fs::path(std::string(path)).lexically_normal().lexically_relative(base);
    return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

bool hasExtension(const String& file, std::string_view ext)
{
    const size_t dot = file.rfind('.');
    return dot != String::npos && String(file.substr(dot + 1)).EqualsIgnoreCase(ext);
}

} // namespace

// The staging folder's contents: per help folder its document archive (a
// changed copy, or none), and the files to install, by target.
struct HelpUpdater::Staged {
    struct Folder {
        std::unique_ptr<SimpleFileArchive> archive; // null: not in use
        String stagedArchive;                       // the copy's path
    };
    std::map<String, Folder> folders;        // by <dir>
    std::map<String, String> files;          // target path -> staged path
    std::set<String, ILess> broughtHelpFile; // archive names
};

HelpUpdater::HelpUpdater(const String& root, const String& tempDir, const String& password)
    : m_root(root), m_tempDir(tempDir), m_password(password)
{
}

void HelpUpdater::Status(const String& text) const
{
    if (onStatus)
        onStatus(text);
}

void HelpUpdater::Progress(uint64_t done, uint64_t total) const
{
    if (onProgress)
        onProgress(total == 0 ? 0 : uint16_t(std::min<uint64_t>(100, done * 100 / total)));
}

bool HelpUpdater::Run(const std::vector<String>& archives)
{
    m_error.clear();
    Staged staged;
    std::error_code ec;
    fs::remove_all(Temp("stage"), ec);
    fs::remove_all(Temp("work"), ec);
    const bool ok = Unpack(archives, staged) && Install(staged);
    fs::remove_all(Temp("stage"), ec);
    fs::remove_all(Temp("work"), ec);
    if (!ok)
        return false;
    Compile(archives, staged);
    return true;
}

void HelpUpdater::ApplyArchiveInstructions(SimpleFileArchive& archive, const String& infFile)
{
    Config inf(infFile);
    inf.SetGroup("Archive");
    for (uint16_t k = 0; k < inf.GetKeyCount(); ++k) {
        const String key = inf.GetKeyName(k);
        String value = inf.ReadKey(k);
        value.EraseLeadingAndTrailingChars(' ');
        if (key.EqualsIgnoreCase("DEL")) {
            if (value.empty())
                continue; // every name contains "": that would empty the archive
            const String what = value.Upper();
            for (uint32_t pos = archive.GetFileCount(); pos-- > 0;)
                if (archive.GetFileName(pos).Upper().find(what) != String::npos)
                    archive.DelFile(pos);
        } else if (key.EqualsIgnoreCase("RENAME")) {
            const String oldText = value.GetToken(0, ' '), newText = value.GetToken(1, ' ');
            if (oldText.empty())
                continue;
            const String oldUp = oldText.Upper(), newUp = newText.Upper();
            std::vector<String> names;
            for (uint32_t pos = 0; pos < archive.GetFileCount(); ++pos)
                names.push_back(archive.GetFileName(pos));
            for (const String& name : names) {
                const String up = name.Upper();
                const size_t at = up.find(oldUp);
                if (at == String::npos || up.find(newUp) != String::npos)
                    continue;
                String renamed = name;
                renamed.replace(at, oldText.size(), newText);
                if (!archive.ChangeFileName(name, renamed))
                    DebugLog("update", "cannot rename " + name + " to " + renamed);
            }
        }
    }
}

bool HelpUpdater::Unpack(const std::vector<String>& archives, Staged& staged)
{
    std::error_code ec;
    fs::create_directories(std::string(Temp("work")), ec);
    const String work = Temp("work/entry");
    for (size_t i = 0; i < archives.size(); ++i) {
        String status = HelpResString(STR_UNPACKING, "Unpacking archive XX");
        status.SearchAndReplace("XX", String::CreateFromUInt64(i + 1));
        Status(status);
        const HelpUpdateName name(archives[i]);
        if (!name.IsSafe()) {
            m_error = "Refused archive name: " + archives[i];
            return false;
        }
        const String dir = name.GetDir();
        auto [folderIt, isNew] = staged.folders.try_emplace(dir);
        Staged::Folder& folder = folderIt->second;
        if (isNew) {
            const String installed = m_root + "/" + dir + "/zhelp";
            SimpleFileArchive probe(installed, STREAM_READ);
            if (probe.IsOpen() && probe.GetFileCount() > 0) {
                folder.stagedArchive = Temp("stage/" + dir + ".zhelp");
                fs::create_directories(std::string(Temp("stage")), ec);
                if (FileCopier::Copy(DirEntry(installed), DirEntry(folder.stagedArchive),
                                     FileReplace::ALWAYS) != FileCopyResult::OK) {
                    m_error = "Cannot copy " + installed;
                    return false;
                }
                folder.archive =
                    std::make_unique<SimpleFileArchive>(folder.stagedArchive, STREAM_READWRITE);
            }
        }
        const ZipExtractor zip(Temp("qkhd_" + String::CreateFromUInt64(i)), m_password);
        if (!zip.IsOpen()) {
            m_error = "Not a ZIP archive: " + archives[i];
            return false;
        }
        const std::vector<String> entries = zip.GetEntryNames();
        for (size_t j = 0; j < entries.size(); ++j) {
            if (onReschedule)
                onReschedule();
            Progress(j + 1, entries.size());
            const String& entry = entries[j];
            if (!SimpleFileArchive::IsValidEntryName(entry)) {
                DebugLog("update", archives[i] + ": refused entry " + entry);
                continue;
            }
            const ZipExtractResult r = zip.Extract(entry, work);
            if (r != ZipExtractResult::OK) {
                m_error = archives[i] + ": cannot unpack " + entry +
                          (r == ZipExtractResult::BAD_PASSWORD ? " (password)" : "");
                return false;
            }
            bool ok = true;
            if (entry.EqualsIgnoreCase("update.inf")) {
                if (folder.archive)
                    ApplyArchiveInstructions(*folder.archive, work);
                ok =
                    FileCopier::Copy(DirEntry(work),
                                     DirEntry(Temp("qkhd_" + String::CreateFromUInt64(i) + ".inf")),
                                     FileReplace::ALWAYS) == FileCopyResult::OK;
            } else if (!hasExtension(lastPart(entry), "qkh") && folder.archive) {
                QkFileStream in(work, STREAM_READ);
                if (in.GetError() == ERRCODE_NONE && in.GetSize() > 0) {
                    folder.archive->DelFile(entry);
                    ok = folder.archive->AddFile(entry, in);
                }
            } else {
                if (hasExtension(lastPart(entry), "qkh"))
                    staged.broughtHelpFile.insert(archives[i]);
                const String target = m_root + "/" + dir + "/" + entry;
                const String stagedFile = Temp("stage/files/" + dir + "/" + entry);
                QK_ASSERT(Inside(target, m_root), "HelpUpdater::Unpack",
                          "an entry goes inside the root (1)");
                QK_ASSERT(Inside(stagedFile, Temp("stage/files")), "HelpUpdater::Unpack",
                          "an entry is staged inside the staging folder (2)");
                fs::create_directories(fs::path(std::string(stagedFile)).parent_path(), ec);
                ok = FileCopier::Copy(DirEntry(work), DirEntry(stagedFile), FileReplace::ALWAYS) ==
                     FileCopyResult::OK;
                staged.files[target] = stagedFile;
            }
            DirEntry(work).Kill();
            if (!ok) {
                m_error = archives[i] + ": cannot stage " + entry;
                return false;
            }
        }
        if (folder.archive && !folder.archive->WriteIndex()) {
            m_error = "Cannot write the document archive of " + dir;
            return false;
        }
    }
    return true;
}

bool HelpUpdater::Install(const Staged& staged)
{
    bool ok = true;
    std::error_code ec;
    for (const auto& [dir, folder] : staged.folders) {
        if (!folder.archive)
            continue;
        const String target = m_root + "/" + dir + "/zhelp";
        // Written already; an archive emptied by DEL is gone from staging.
        const bool emptied = !fs::exists(std::string(folder.stagedArchive));
        const bool done = emptied
                              ? DirEntry(target).Kill()
                              : FileCopier::Move(DirEntry(folder.stagedArchive), DirEntry(target),
                                                 FileReplace::ALWAYS) == FileCopyResult::OK;
        if (!done) {
            m_error = "Cannot install " + target;
            ok = false;
        }
    }
    for (const auto& [target, stagedFile] : staged.files) {
        QK_ASSERT(Inside(target, m_root), "HelpUpdater::Install",
                  "nothing is installed outside the root (1)");
        fs::create_directories(fs::path(std::string(target)).parent_path(), ec);
        if (FileCopier::Move(DirEntry(stagedFile), DirEntry(target), FileReplace::ALWAYS) !=
            FileCopyResult::OK) {
            m_error = "Cannot install " + target;
            ok = false;
        }
    }
    return ok;
}

void HelpUpdater::Compile(const std::vector<String>& archives, const Staged& staged)
{
    std::set<String, ILess> keysMet;
    for (size_t i = archives.size(); i-- > 0;) {
        const HelpUpdateName name(archives[i]);
        if (!keysMet.insert(name.GetKey()).second)
            continue; // a newer archive of this help file was considered
        if (staged.broughtHelpFile.count(archives[i]) || name.IsCommon())
            continue;
        const String target = m_root + "/" + name.GetDir() + "/" + name.GetFile() + ".qkh";
        String status = HelpResString(STR_COMPILING, "Compiling XX");
        status.SearchAndReplace("XX", name.GetDir() + "/" + name.GetFile() + ".qkh");
        Status(status);
        Progress(0, 1);
        size_t first = i;
        while (first > 0 &&
               HelpUpdateName(archives[first - 1]).GetKey().EqualsIgnoreCase(name.GetKey()))
            --first;
        CreateQKHExtraInfo extra;
        for (size_t j = first; j <= i; ++j) {
            const String inf = Temp("qkhd_" + String::CreateFromUInt64(j) + ".inf");
            if (DirEntry(inf).Exists()) {
                HelpCompiler::ReadExtraInfos(inf, extra);
                DirEntry(inf).Kill();
            }
        }
        const Link progress([this](void* arg) -> long {
            const auto* info = static_cast<const CreateQKHCallbackInfo*>(arg);
            if (info)
                Progress(info->nCurrent, info->nTotal);
            if (onReschedule)
                onReschedule();
            return 0;
        });
        if (!HelpCompiler::CreateHTMLHelpFile(target, name.GetVersion(), &progress, &extra))
            DebugLog("update", "cannot compile " + target);
    }
}

} // namespace qk::viewer
