// StorageDocument: opening, committing and reverting one root storage.
//
// States of a document (functions behind each step):
//
//   [closed] --Open--> [clean] --change--> [modified] --Commit--> [clean]
//                         ^                    |
//                         +------Revert--------+   (transacted only)
//   last handle gone: direct + modified -> save(); otherwise changes dropped
//
// Invariants:
//  1. The file on disk is only ever replaced whole: save() writes a temporary
//     file in the same folder, fsyncs it, renames it over the target and
//     fsyncs the folder. A failure at any step removes the temporary file
//     and leaves the old file untouched. A temporary file is write-locked
//     (OFD) by its writer until renamed, so one that a killed writer left is
//     told apart and removed by the next writable open of the document.
//  2. A new file is created complete (an empty compound file) with link(),
//     so "fail if present" holds even against a racing creator.
//  3. m_snapshot (transacted documents) is the tree as last read or
//     committed; it shares stream bytes with m_root until either changes.
//  4. The share lock is held from before the file is read until the document
//     dies, so what was read is what this open may overwrite.
//  5. A file that read incompletely is never written: its document is
//     read-only whatever mode the caller asked for.
#include "platform/storage/StorageDocument.h"

#include "platform/storage/CompoundDirectory.h"
#include "platform/storage/CompoundFile.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/StorageNode.h"
#include "platform/tools/Assert.h"
#include "platform/tools/DebugLog.h"
#include "platform/tools/OfdShareLock.h"
#include "platform/tools/QkStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

namespace qk {

namespace {

namespace fs = std::filesystem;

// mkostemp's six characters.
constexpr size_t TEMP_SUFFIX_LEN = 6;

bool writeAll(int fd, const std::vector<uint8_t>& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

ErrCode readFile(const String& path, std::vector<uint8_t>& out)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ErrCodeFromErrno(errno);
    out.clear();
    uint8_t buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            close(fd);
            return ErrCodeFromErrno(err);
        }
        if (n == 0)
            break;
        out.insert(out.end(), buf, buf + n);
    }
    close(fd);
    return ERRCODE_NONE;
}

void syncFolder(const String& file)
{
    const String dir(fs::path(static_cast<const std::string&>(file)).parent_path().string());
    const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The temporary files of `target` are ".<name>.XXXXXX" beside it.
String tempPrefix(const String& target)
{
    const fs::path p(static_cast<const std::string&>(target));
    std::string name(".");
    name.append(p.filename().string()).append(".");
    return String((p.parent_path() / name).string());
}

// Writes `bytes` to a fresh temporary file beside `target` and fsyncs it.
// The file stays open (`fd`) and write-locked until the caller has renamed
// or linked it and closes it: a lock nobody holds marks a temporary file
// whose writer is gone.
ErrCode writeTemp(const String& target, const std::vector<uint8_t>& bytes, mode_t mode,
                  String& tempName, int& fd)
{
    String templ;
    // Until it is locked, another open's clean-up may take a new file for a
    // stale one; a file that lost its name so is given up for a new one.
    for (int attempt = 0;; ++attempt) {
        templ = tempPrefix(target) + "XXXXXX";
        fd = mkostemp(templ.data(), O_CLOEXEC);
        if (fd < 0)
            return ErrCodeFromErrno(errno, true);
        struct stat mine {
        }, named{};
        if (!OfdShareLock::Lock(fd, F_WRLCK, 0, 0) || attempt == 2 ||
            (fstat(fd, &mine) == 0 && lstat(templ.c_str(), &named) == 0 &&
             mine.st_ino == named.st_ino && mine.st_dev == named.st_dev))
            break;
        close(fd);
    }
    const bool ok = fchmod(fd, mode) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
    if (!ok) {
        const int err = errno;
        unlink(templ.c_str());
        close(fd);
        fd = -1;
        return err ? ErrCodeFromErrno(err, true) : ERRCODE_IO_CANTWRITE;
    }
    tempName = templ;
    return ERRCODE_NONE;
}

// mkostemp's letters and digits, not all lower-case letters: a name such as
// ".report.zdb.backup" is someone's file, not ours.
bool looksLikeTempSuffix(std::string_view suffix)
{
    const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    return std::all_of(suffix.begin(), suffix.end(), alnum) &&
           !std::all_of(suffix.begin(), suffix.end(), lower);
}

// Empty (killed before writing) or a compound file's first bytes.
bool looksLikeTempContent(int fd)
{
    uint8_t head[sizeof CompoundDirectory::MAGIC] = {};
    const ssize_t n = pread(fd, head, sizeof head, 0);
    return n == 0 || (n > 0 && std::equal(head, head + n, CompoundDirectory::MAGIC));
}

// Removes temporary files of `target` left by writers that died: files of
// the temporary name pattern and content, owned by this user, that no one
// holds locked.
void removeStaleTemps(const String& target)
{
    const String prefix = tempPrefix(target);
    const fs::path folder = fs::path(static_cast<const std::string&>(prefix)).parent_path();
    const std::string start = fs::path(static_cast<const std::string&>(prefix)).filename();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != start.size() + TEMP_SUFFIX_LEN || name.compare(0, start.size(), start))
            continue;
        if (!looksLikeTempSuffix(std::string_view(name).substr(start.size())))
            continue;
        const String path(it->path().string());
        const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {
        }, named{};
        // Locked: its writer is still at work. Checked again by inode after
        // the lock, so a file renamed away meanwhile is left alone.
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
            looksLikeTempContent(fd) && OfdShareLock::Lock(fd, F_WRLCK, 0, 0) &&
            lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev) {
            if (unlink(path.c_str()) == 0)
                DebugLog("storage", "removed the stale temporary file " + path);
        }
        close(fd);
    }
}

bool exists(const String& path, struct stat& st)
{
    return stat(path.c_str(), &st) == 0;
}

} // namespace

std::shared_ptr<StorageDocument> StorageDocument::Open(const String& file, uint16_t streamMode,
                                                       uint16_t storageMode, ErrCode& error)
{
    error = ERRCODE_NONE;
    std::shared_ptr<StorageDocument> doc(new StorageDocument);
    std::error_code ec;
    const fs::path abs = fs::absolute(fs::path(file.empty() ? "" : file.c_str()), ec);
    if (file.empty() || ec) {
        error = ERRCODE_IO_NOTEXISTS;
        return nullptr;
    }
    doc->m_path = String(abs.lexically_normal().string());
    const fs::path resolved = fs::weakly_canonical(abs, ec);
    doc->m_target = ec ? doc->m_path : String(resolved.string());
    doc->m_writable = (streamMode & STREAM_WRITE) != 0;
    doc->m_transacted = (storageMode & STORAGE_TRANSACTED) != 0;

    struct stat st {};
    const bool present = exists(doc->m_target, st);
    if (present && S_ISDIR(st.st_mode)) {
        error = ERRCODE_IO_ACCESSDENIED;
        return nullptr;
    }
    if (present && (storageMode & STORAGE_FAILIFTHERE)) {
        error = ERRCODE_IO_ALREADYEXISTS;
        return nullptr;
    }
    const String folder(
        fs::path(static_cast<const std::string&>(doc->m_target)).parent_path().string());
    if (!present) {
        if ((streamMode & STREAM_NOCREATE) || !doc->m_writable) {
            struct stat dst {};
            error = exists(folder, dst) ? ERRCODE_IO_NOTEXISTS : ERRCODE_IO_NOTEXISTSPATH;
            return nullptr;
        }
    }
    if (doc->m_writable && ((present && access(doc->m_target.c_str(), W_OK) != 0) ||
                            access(folder.c_str(), W_OK) != 0)) {
        error = ErrCodeFromErrno(errno, true);
        if (error == ERRCODE_IO_NOTEXISTS)
            error = ERRCODE_IO_NOTEXISTSPATH;
        return nullptr;
    }
    if ((error = doc->m_lock.Acquire(doc->m_target, streamMode)))
        return nullptr;
    if (doc->m_writable)
        removeStaleTemps(doc->m_target);

    bool created = false;
    if (!present && (error = doc->create((storageMode & STORAGE_FAILIFTHERE) != 0, created)))
        return nullptr;
    if ((streamMode & STREAM_TRUNC) && doc->m_writable) {
        doc->m_root = StorageNode::NewStorage(String());
        doc->m_modified = !created;
    } else if ((error = doc->load())) {
        if (!IsWarning(error))
            return nullptr;
        // Elements are missing from the tree: it may be read, never written
        // back in place of the whole file.
        doc->m_writable = false;
    }
    if (doc->m_transacted)
        doc->m_snapshot = doc->m_root->DeepCopy();
    return doc;
}

StorageDocument::~StorageDocument()
{
    if (m_writable && !m_transacted && m_modified) {
        if (ErrCode e = save())
            DebugLog("storage", "changes to " + m_path +
                                    " were lost when its last handle went: error " +
                                    std::to_string(e));
    }
}

ErrCode StorageDocument::load()
{
    std::vector<uint8_t> bytes;
    if (ErrCode e = readFile(m_target, bytes))
        return e;
    return CompoundFile::Read(bytes, m_root);
}

ErrCode StorageDocument::create(bool failIfThere, bool& created)
{
    created = false;
    std::vector<uint8_t> bytes;
    if (ErrCode e = CompoundFile::Write(*StorageNode::NewStorage(String()), bytes))
        return e;
    String temp;
    int fd = -1;
    if (ErrCode e = writeTemp(m_target, bytes, 0666 & ~0022, temp, fd))
        return e;
    // link() fails when the name exists, unlike rename(): no racing creator
    // loses its file.
    const int rc = link(temp.c_str(), m_target.c_str());
    const int err = errno;
    unlink(temp.c_str());
    close(fd);
    if (rc == 0) {
        created = true;
        syncFolder(m_target);
        return ERRCODE_NONE;
    }
    if (err == EEXIST)
        return failIfThere ? ERRCODE_IO_ALREADYEXISTS : ERRCODE_NONE;
    return ErrCodeFromErrno(err, true);
}

ErrCode StorageDocument::save()
{
    QK_ASSERT(m_writable, "StorageDocument::save", "only a writable open replaces the file");
    std::vector<uint8_t> bytes;
    if (ErrCode e = CompoundFile::Write(*m_root, bytes))
        return e;
    struct stat st {};
    const mode_t mode = exists(m_target, st) ? (st.st_mode & 07777) : mode_t(0644);
    String temp;
    int fd = -1;
    if (ErrCode e = writeTemp(m_target, bytes, mode, temp, fd))
        return e;
    if (rename(temp.c_str(), m_target.c_str()) != 0) {
        const int err = errno;
        unlink(temp.c_str());
        close(fd);
        return ErrCodeFromErrno(err, true);
    }
    close(fd);
    syncFolder(m_target);
    m_modified = false;
    return ERRCODE_NONE;
}

ErrCode StorageDocument::Commit()
{
    if (!m_modified)
        return ERRCODE_NONE;
    if (!m_writable)
        return ERRCODE_IO_ACCESSDENIED;
    if (ErrCode e = save())
        return e;
    if (m_transacted)
        m_snapshot = m_root->DeepCopy();
    return ERRCODE_NONE;
}

void StorageDocument::Revert()
{
    if (!m_transacted || !m_modified)
        return;
    QK_ASSERT(m_snapshot != nullptr, "StorageDocument::Revert",
              "a transacted document keeps its last committed tree");
    m_root->AssignFrom(*m_snapshot);
    m_modified = false;
}

} // namespace qk
