// StorageDocument: opening, committing and reverting one root storage.
//
// States of a document (functions behind each step):
//
//   [closed] --Open--> [clean] --change--> [modified] --Commit--> [clean]
//                         ^                    |
//                         +------Revert--------+   (transacted only)
//   last handle gone: direct + modified -> save(); otherwise changes dropped
//
// The file on disk is only ever replaced whole: save() writes a temporary
// file in the same folder, fsyncs it, renames it over the target and fsyncs
// the folder. A failure at any step removes the temporary file and leaves the
// old file untouched. Temporary files that killed writers left are removed by
// the next writable open (TempFile). A new file is created complete (an empty
// compound file) with link(), so "fail if present" holds even against a
// racing creator.
//
// Invariants:
//  1. m_snapshot (transacted documents) is the tree as last read or
//     committed; it shares stream bytes with m_root until either changes.
//  2. The share lock is held from before the file is read until the document
//     dies, so what was read is what this open may overwrite. (A reader in a
//     folder it cannot write goes unlocked: no writer can replace the file
//     there.)
//  3. A file that read incompletely is never written: its document is
//     read-only whatever mode the caller asked for.
#include "platform/storage/StorageDocument.h"

#include "platform/storage/CompoundFile.h"
#include "platform/storage/StorageMode.h"
#include "platform/storage/StorageNode.h"
#include "platform/storage/TempFile.h"
#include "platform/tools/Assert.h"
#include "platform/tools/DebugLog.h"
#include "platform/tools/QkStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace qk {

namespace {

namespace fs = std::filesystem;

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
        TempFile::RemoveStale(doc->m_target);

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
    QK_ASSERT(doc->m_transacted == (doc->m_snapshot != nullptr), "StorageDocument::Open",
              "a transacted document keeps the tree as read (1)");
    QK_ASSERT(doc->m_lock.IsHeld() || !doc->m_writable, "StorageDocument::Open",
              "a writer holds the share lock from before the read (2)");
    QK_ASSERT(!doc->m_writable || !IsWarning(error), "StorageDocument::Open",
              "an incompletely read file is read-only (3)");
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
    TempFile temp;
    if (ErrCode e = temp.Write(m_target, bytes, 0666 & ~0022))
        return e;
    // link() fails when the name exists, unlike rename(): no racing creator
    // loses its file.
    const int rc = link(temp.GetPath().c_str(), m_target.c_str());
    const int err = errno;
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
    QK_ASSERT(m_writable, "StorageDocument::save",
              "only a writable open, never an incompletely read file, replaces the file (3)");
    QK_ASSERT(m_lock.IsHeld(), "StorageDocument::save", "the share lock is held while writing (2)");
    std::vector<uint8_t> bytes;
    if (ErrCode e = CompoundFile::Write(*m_root, bytes))
        return e;
    struct stat st {};
    const mode_t mode = exists(m_target, st) ? (st.st_mode & 07777) : mode_t(0644);
    TempFile temp;
    if (ErrCode e = temp.Write(m_target, bytes, mode))
        return e;
    if (rename(temp.GetPath().c_str(), m_target.c_str()) != 0)
        return ErrCodeFromErrno(errno, true);
    temp.Renamed();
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
    QK_ASSERT(m_transacted == (m_snapshot != nullptr), "StorageDocument::Commit",
              "a transacted document keeps its last committed tree (1)");
    return ERRCODE_NONE;
}

void StorageDocument::Revert()
{
    if (!m_transacted || !m_modified)
        return;
    QK_ASSERT(m_snapshot != nullptr, "StorageDocument::Revert",
              "a transacted document keeps its last committed tree (1)");
    m_root->AssignFrom(*m_snapshot);
    m_modified = false;
}

} // namespace qk
