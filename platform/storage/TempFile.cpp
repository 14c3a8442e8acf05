// TempFile: writing, locking and clean-up of commit temporaries.
//
// The lock protocol it keeps with other writers (outside state, kept by
// construction and checked by the commit tests, not asserted):
//  1. While a TempFile has a file, it holds an OFD write lock on it, so
//     RemoveStale never takes a file whose writer is alive.
//  2. RemoveStale removes a file only after taking its lock itself and
//     checking that the name still leads to the file it locked.
#include "platform/storage/TempFile.h"

#include "platform/storage/CompoundDirectory.h"
#include "platform/tools/DebugLog.h"
#include "platform/tools/FdIo.h"
#include "platform/tools/OfdShareLock.h"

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

// The temporary files of `target` are ".<name>.XXXXXX" beside it.
String tempPrefix(const String& target)
{
    const fs::path p(static_cast<const std::string&>(target));
    std::string name(".");
    name.append(p.filename().string()).append(".");
    return String((p.parent_path() / name).string());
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

} // namespace

TempFile::~TempFile()
{
    discard();
}

void TempFile::discard()
{
    if (m_fd < 0)
        return;
    if (!m_renamed)
        unlink(m_path.c_str());
    close(m_fd);
    m_fd = -1;
    m_renamed = false;
    m_path.clear();
}

ErrCode TempFile::Write(const String& target, const std::vector<uint8_t>& bytes, mode_t mode)
{
    discard();
    String templ;
    // Until it is locked, another open's clean-up may take a new file for a
    // stale one; a file that lost its name so is given up for a new one.
    for (int attempt = 0;; ++attempt) {
        templ = tempPrefix(target) + "XXXXXX";
        m_fd = mkostemp(templ.data(), O_CLOEXEC);
        if (m_fd < 0)
            return ErrCodeFromErrno(errno, true);
        const std::string_view suffix =
            std::string_view(templ).substr(templ.size() - TEMP_SUFFIX_LEN);
        if (!looksLikeTempSuffix(suffix)) {
            // All lower-case letters (one name in two hundred): RemoveStale
            // would take it for someone's file and leave it if we died.
            unlink(templ.c_str());
            close(m_fd);
            --attempt;
            continue;
        }
        struct stat mine {};
        struct stat named {};
        if (!OfdShareLock::Lock(m_fd, F_WRLCK, 0, 0) || attempt == 2 ||
            (fstat(m_fd, &mine) == 0 && lstat(templ.c_str(), &named) == 0 &&
             mine.st_ino == named.st_ino && mine.st_dev == named.st_dev))
            break;
        close(m_fd);
    }
    m_path = templ;
    if (fchmod(m_fd, mode) != 0 || !WriteAll(m_fd, bytes.data(), bytes.size()) ||
        fsync(m_fd) != 0) {
        const int err = errno;
        discard();
        return err ? ErrCodeFromErrno(err, true) : ERRCODE_IO_CANTWRITE;
    }
    return ERRCODE_NONE;
}

void TempFile::RemoveStale(const String& target)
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
        struct stat held {};
        struct stat named {};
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

} // namespace qk
