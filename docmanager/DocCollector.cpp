// DocCollector: collecting, the per-folder cache scan, filtering, sorting.
//
// Every folder is reached through a descriptor (openat and friends): the
// process's current directory is never changed, and a path that changes
// under the scan cannot redirect a write.
//
// The cache file of a folder (format in DocRecord.h) is:
//  1. read through a descriptor opened without following a link; a link, a
//     non-regular file, or a file whose magic is not ours is foreign: never
//     written, never removed;
//  2. trusted for a document only when it was modified strictly later than
//     the document; a written cache gets the time the scan began (the
//     file-system clock's), so a document changed during the scan is asked
//     for again next time;
//  3. written as a new file beside it (exclusive create, no link followed)
//     and renamed over it, so no reader sees a partial file and no file of
//     another owner is truncated;
//  4. kept for every file that still exists: records of files the group's
//     pattern does not list stay as they are, so groups with different
//     patterns over one folder do not undo each other's records; a record
//     still in use goes into a full rewrite (after another was dropped) as
//     it was read, never rebuilt from what was read of it.
// Subfolders are entered once each (by device and inode), so a link cycle
// ends.
#include "docmanager/DocCollector.h"

#include "docmanager/DocFields.h"
#include "docmanager/DocFilter.h"
#include "docmanager/DocGroupConfig.h"
#include "docmanager/DocPaths.h"
#include "docmanager/DocRecord.h"
#include "platform/tools/Assert.h"
#include "platform/tools/BinaryReader.h"
#include "platform/tools/DebugLog.h"
#include "platform/tools/FdIo.h"
#include "platform/tools/WildCard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

namespace qk::docmgr {

namespace {

// A cache file above this size is not read (it is not one we wrote for any
// sensible folder) and is left alone.
constexpr off_t MAX_CACHE_BYTES = off_t(256) << 20;
// Folders deeper than this below a scanned folder are not entered.
constexpr int MAX_DEPTH = 128;

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool ok() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool Later(const timespec& a, const timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

uint32_t Size32(off_t size)
{
    return size < 0                             ? 0
           : uint64_t(size) >= DOC_SIZE_UNKNOWN ? DOC_SIZE_UNKNOWN - 1
                                                : uint32_t(size);
}

void Append(std::string& out, const DocRecord::Bytes& rec)
{
    out.append(reinterpret_cast<const char*>(rec.data()), rec.size());
}

std::string HeaderBytes()
{
    const auto h = DocRecord::Header();
    return std::string(reinterpret_cast<const char*>(h.data()), h.size());
}

using Visited = std::set<std::pair<dev_t, ino_t>>;

} // namespace

// One folder's scan: list, read the cache, ask the reader, write the cache.
class DocCollector::FolderScan {
public:
    FolderScan(const DocCollector& owner, const DocGroupConfig& group)
        : m_owner(owner),
          m_pattern(group.filePattern.empty() ? String("*") : group.filePattern, ';')
    {
    }

    void Scan(int dirFd, const String& dir, bool subdirs, Visited& visited, int depth,
              std::vector<std::unique_ptr<DocInfo>>& out);

private:
    struct File {
        String name;
        off_t size;
        timespec mtime;
        bool listed; // matches the pattern
        bool taken = false;
    };
    enum class CacheState { NONE, FOREIGN, REPLACE, OK };

    void List(int dirFd, std::vector<File>& files, std::vector<String>& folders) const;
    CacheState ReadCache(int dirFd, std::string& bytes, timespec& mtime) const;
    std::unique_ptr<DocInfo> Ask(const String& dir, const File& f) const;
    void WriteCache(int dirFd, const String& dir, const std::string& content,
                    const timespec& stamp) const;

    const DocCollector& m_owner;
    WildCard m_pattern;
};

void DocCollector::FolderScan::List(int dirFd, std::vector<File>& files,
                                    std::vector<String>& folders) const
{
    const int fd = ::dup(dirFd);
    if (fd < 0)
        return;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    ::rewinddir(d);
    const String& cache = m_owner.m_cacheName;
    const String tmpPrefix = cache + ".tmp";
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        if (::fstatat(dirFd, e->d_name, &st, 0) != 0)
            continue; // vanished, or a dangling link
        if (S_ISDIR(st.st_mode)) {
            folders.emplace_back(name);
            continue;
        }
        if (!S_ISREG(st.st_mode) || name == cache || name.starts_with(tmpPrefix))
            continue;
        files.push_back({String(name), st.st_size, st.st_mtim, m_pattern.Matches(name)});
    }
    ::closedir(d);
    auto byName = [](const auto& a, const auto& b) { return a < b; };
    std::sort(files.begin(), files.end(),
              [](const File& a, const File& b) { return a.name < b.name; });
    std::sort(folders.begin(), folders.end(), byName);
}

DocCollector::FolderScan::CacheState
DocCollector::FolderScan::ReadCache(int dirFd, std::string& bytes, timespec& mtime) const
{
    Fd fd(::openat(dirFd, m_owner.m_cacheName.c_str(),
                   O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.ok())
        return errno == ENOENT ? CacheState::NONE : CacheState::FOREIGN;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MAX_CACHE_BYTES)
        return CacheState::FOREIGN;
    mtime = st.st_mtim;
    bytes.resize(size_t(st.st_size));
    size_t done = 0;
    ReadAll(fd.get(), bytes.data(), bytes.size(), &done);
    bytes.resize(done);

    BinaryReader r(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                   NumberFormat::BIGENDIAN);
    std::string magic;
    if (!r.ReadBytes(magic, DOC_CACHE_MAGIC.size()) || magic != DOC_CACHE_MAGIC)
        return CacheState::FOREIGN;
    uint16_t version = 0;
    uint32_t charSet = 0;
    // Ours but of another version or character set: replaced as a whole.
    if (!r.Read(version) || version != DOC_CACHE_VERSION || !r.Read(charSet) ||
        charSet != DOC_CACHE_CHARSET)
        return CacheState::REPLACE;
    return CacheState::OK;
}

std::unique_ptr<DocInfo> DocCollector::FolderScan::Ask(const String& dir, const File& f) const
{
    const DirEntry file = DirEntry(dir) + DirEntry(f.name);
    std::unique_ptr<DocInfo> doc = m_owner.m_reader ? m_owner.m_reader(file) : nullptr;
    if (doc) {
        doc->file = file;
        doc->size = Size32(f.size);
    }
    return doc;
}

void DocCollector::FolderScan::WriteCache(int dirFd, const String& dir, const std::string& content,
                                          const timespec& stamp) const
{
    static std::atomic<unsigned> counter{0};
    const String tmp =
        m_owner.m_cacheName + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    Fd fd(::openat(dirFd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.ok()) {
        DebugLog("docmanager", "cache not written in " + dir + ": " + std::strerror(errno));
        return;
    }
    const timespec times[2] = {stamp, stamp};
    if (!WriteAll(fd.get(), content.data(), content.size()) || ::futimens(fd.get(), times) != 0 ||
        ::renameat(dirFd, tmp.c_str(), dirFd, m_owner.m_cacheName.c_str()) != 0) {
        DebugLog("docmanager", "cache not written in " + dir + ": " + std::strerror(errno));
        ::unlinkat(dirFd, tmp.c_str(), 0);
    }
}

void DocCollector::FolderScan::Scan(int dirFd, const String& dir, bool subdirs, Visited& visited,
                                    int depth, std::vector<std::unique_ptr<DocInfo>>& out)
{
    // The file-system clock (coarse): what a document changed from now on
    // carries as its time at least.
    timespec scanStart{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &scanStart);

    std::vector<File> files;
    std::vector<String> folders;
    List(dirFd, files, folders);
    std::unordered_map<std::string_view, size_t> byName;
    for (size_t i = 0; i < files.size(); ++i)
        byName.emplace(files[i].name, i);

    std::vector<std::unique_ptr<DocInfo>> local;
    // The record each entry of `local` came from, so a full rewrite keeps it
    // byte for byte; nothing for documents asked for in this scan.
    std::vector<std::optional<DocRecord::Bytes>> localRecords;
    std::string cacheBytes;
    timespec cacheTime{};
    const CacheState state = ReadCache(dirFd, cacheBytes, cacheTime);
    bool rewrite = state == CacheState::NONE || state == CacheState::REPLACE;
    bool dropped = false, changed = false;
    std::vector<DocRecord::Bytes> kept;     // records in file order, refreshed where stale
    std::vector<DocRecord::Bytes> unlisted; // records of files the pattern leaves out

    if (state == CacheState::OK) {
        BinaryReader r(
            std::span(reinterpret_cast<const uint8_t*>(cacheBytes.data()), cacheBytes.size()),
            NumberFormat::BIGENDIAN);
        r.Seek(DOC_CACHE_HEADER);
        DocRecord::Bytes rec;
        // A short last record is ignored (and gone from the next write).
        while (r.Remaining() >= DOC_RECORD_SIZE && r.ReadBytes(rec.data(), rec.size())) {
            const auto it = byName.find(DocRecord::ReadName(rec));
            if (it == byName.end() || files[it->second].taken) {
                dropped = true; // the document is gone (or the record repeats)
                continue;
            }
            File& f = files[it->second];
            f.taken = true;
            if (!f.listed) {
                unlisted.push_back(rec);
                continue;
            }
            if (Later(cacheTime, f.mtime)) {
                auto doc = std::make_unique<DocInfo>(DocRecord::Read(rec));
                doc->file = DirEntry(dir) + DirEntry(f.name);
                doc->size = DocRecord::IsSizeKnown(rec) ? Size32(f.size) : DOC_SIZE_UNKNOWN;
                local.push_back(std::move(doc));
                localRecords.push_back(rec);
                kept.push_back(rec);
                continue;
            }
            std::unique_ptr<DocInfo> doc = Ask(dir, f);
            if (!doc) {
                // Still unreadable: listed nowhere, its old record stays.
                auto unknown = std::make_unique<DocInfo>();
                unknown->file = DirEntry(dir) + DirEntry(f.name);
                unknown->size = DOC_SIZE_UNKNOWN;
                local.push_back(std::move(unknown));
                localRecords.push_back(rec);
                kept.push_back(rec);
                continue;
            }
            if (auto fresh = DocRecord::Make(*doc)) {
                kept.push_back(*fresh);
                changed = true;
            } else {
                dropped = true; // no longer fits a record
            }
            local.push_back(std::move(doc));
            localRecords.emplace_back();
        }
    }

    // Documents without a record (every one when the cache was no use).
    std::vector<DocRecord::Bytes> appended;
    for (File& f : files) {
        if (f.taken || !f.listed)
            continue;
        std::unique_ptr<DocInfo> doc = Ask(dir, f);
        if (!doc) {
            doc = std::make_unique<DocInfo>();
            doc->file = DirEntry(dir) + DirEntry(f.name);
            doc->size = DOC_SIZE_UNKNOWN;
        } else if (auto rec = DocRecord::Make(*doc)) {
            appended.push_back(*rec);
        }
        local.push_back(std::move(doc));
        localRecords.emplace_back();
    }

    QK_ASSERT(localRecords.size() == local.size(), "DocCollector::FolderScan::Scan",
              "every listed document has its record slot");
    if (state != CacheState::FOREIGN) {
        std::string content;
        if ((rewrite || dropped) && (!local.empty() || !unlisted.empty())) {
            content = HeaderBytes();
            for (size_t i = 0; i < local.size(); ++i)
                if (auto rec = localRecords[i] ? localRecords[i] : DocRecord::Make(*local[i]))
                    Append(content, *rec);
            for (const auto& rec : unlisted)
                Append(content, rec);
        } else if (!rewrite && !dropped && (changed || !appended.empty())) {
            content = HeaderBytes();
            for (const auto& rec : kept)
                Append(content, rec);
            for (const auto& rec : unlisted)
                Append(content, rec);
            for (const auto& rec : appended)
                Append(content, rec);
        }
        if (!content.empty())
            WriteCache(dirFd, dir, content, scanStart);
        else if (state != CacheState::NONE && local.empty() && unlisted.empty())
            ::unlinkat(dirFd, m_owner.m_cacheName.c_str(), 0);
    }

    for (auto& doc : local)
        if (doc->size != DOC_SIZE_UNKNOWN)
            out.push_back(std::move(doc));

    if (!subdirs || depth >= MAX_DEPTH)
        return;
    for (const String& name : folders) {
        Fd sub(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st;
        if (!sub.ok() || ::fstat(sub.get(), &st) != 0 ||
            !visited.emplace(st.st_dev, st.st_ino).second)
            continue;
        Scan(sub.get(), dir == "/" ? "/" + name : dir + "/" + name, true, visited, depth + 1, out);
    }
}

DocCollector::DocCollector(Reader reader, String cacheName)
    : m_reader(std::move(reader)), m_cacheName(std::move(cacheName))
{
}

DocCollector::~DocCollector() = default;

void DocCollector::ReadWriteDocInfos(const DirEntry& dir, bool subdirs, const DocGroupConfig& group)
{
    DirEntry abs = dir;
    if (!abs.ToAbs())
        return;
    Fd fd(::open(abs.GetFull().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0)
        return;
    Visited visited{{st.st_dev, st.st_ino}};
    FolderScan(*this, group).Scan(fd.get(), abs.GetFull(), subdirs, visited, 0, m_docs);
}

void DocCollector::CollectFiles(const String& paths, const DocGroupConfig& group)
{
    m_docs.clear();
    const size_t count = paths.empty() ? 0 : paths.GetTokenCount(';');
    for (size_t i = 0; i < count; ++i) {
        const String token = paths.GetToken(i, ';');
        const String path = WoutSub(token);
        if (path.empty())
            continue;
        const DirEntry dir(path);
        if (dir.Exists(FSYS_KIND_DIR))
            ReadWriteDocInfos(dir, TestSub(token) != 0, group);
    }
    m_scanDone = true;
    if (!IsEmptyFilter(group))
        std::erase_if(m_docs, [&group](const auto& doc) { return !MatchesGroup(*doc, group); });
    SortFiles(group);
}

void DocCollector::SortFiles(const DocGroupConfig& group)
{
    const uint16_t column = group.sortColumn;
    if (column == DOC_NO_COLUMN)
        return;
    auto order = [column](const DocInfo& a, const DocInfo& b) -> int {
        auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : y < x ? 1 : 0; };
        switch (column) {
        case COL_SIZE: return cmp(a.size, b.size);
        case COL_CREATED_DATE: return cmp(a.createdDate.GetDate(), b.createdDate.GetDate());
        case COL_CHANGED_DATE: return cmp(a.changedDate.GetDate(), b.changedDate.GetDate());
        case COL_PRINTED_DATE: return cmp(a.printedDate.GetDate(), b.printedDate.GetDate());
        case COL_CREATED_TIME:
            return cmp(int32_t(a.createdTime.GetTime()), int32_t(b.createdTime.GetTime()));
        case COL_CHANGED_TIME:
            return cmp(int32_t(a.changedTime.GetTime()), int32_t(b.changedTime.GetTime()));
        case COL_PRINTED_TIME:
            return cmp(int32_t(a.printedTime.GetTime()), int32_t(b.printedTime.GetTime()));
        default:
            return cmp(std::string_view(GetFieldString(a, column, false)),
                       std::string_view(GetFieldString(b, column, false)));
        }
    };
    const bool ascending = group.ascending;
    std::stable_sort(m_docs.begin(), m_docs.end(), [&](const auto& a, const auto& b) {
        const int c = order(*a, *b);
        return ascending ? c < 0 : c > 0;
    });
}

std::unique_ptr<DocInfo> DocCollector::Remove(size_t row)
{
    if (row >= m_docs.size())
        return nullptr;
    auto doc = std::move(m_docs[row]);
    m_docs.erase(m_docs.begin() + ptrdiff_t(row));
    return doc;
}

void DocCollector::Insert(size_t row, std::unique_ptr<DocInfo> doc)
{
    m_docs.insert(m_docs.begin() + ptrdiff_t(std::min(row, m_docs.size())), std::move(doc));
}

std::vector<size_t> DocCollector::RemoveFile(const DirEntry& file)
{
    DirEntry abs = file;
    abs.ToAbs();
    std::vector<size_t> rows;
    for (size_t i = m_docs.size(); i-- > 0;)
        if (m_docs[i]->file == abs) {
            m_docs.erase(m_docs.begin() + ptrdiff_t(i));
            rows.push_back(i);
        }
    return rows;
}

std::unique_ptr<DocInfo> DocCollector::ReadDocInfo(const DirEntry& file) const
{
    DirEntry abs = file;
    abs.ToAbs();
    std::unique_ptr<DocInfo> doc = m_reader ? m_reader(abs) : nullptr;
    if (doc) {
        struct stat st;
        doc->file = abs;
        doc->size = ::stat(abs.GetFull().c_str(), &st) == 0 ? Size32(st.st_size) : DOC_SIZE_UNKNOWN;
    }
    return doc;
}

} // namespace qk::docmgr
