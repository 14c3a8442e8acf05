// MailTempFolder: the private folder (made once per process, checked) and
// the counted files in it. File names come from a pattern whose '*' is
// replaced by a counter and random letters; creation retries on a clash.
#include "mail/MailTempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qk {

namespace {

// Picks the parent of the private folder. XDG_RUNTIME_DIR is taken only if it is a directory owned
// by the effective user. Otherwise the cache folder is made if missing and kept only if it is such
// a directory and writable. Otherwise TMPDIR or /tmp is used unchecked. Environment values that
// are not absolute count as unset.
String BaseFolder()
{
    auto env = [](const char* name) -> String {
        const char* v = std::getenv(name);
        return (v && v[0] == '/') ? String(v) : String();
    };
    String runtime = env("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!runtime.empty() && stat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == geteuid())
        return runtime;
    String cache = env("XDG_CACHE_HOME");
    if (cache.empty() && !env("HOME").empty())
        cache = env("HOME") + "/.cache";
    if (!cache.empty()) {
        // The result is ignored because an existing folder is fine; the stat below decides.
        mkdir(cache.c_str(), 0700);
        if (stat(cache.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
            access(cache.c_str(), W_OK) == 0)
            return cache;
    }
    String tmp = env("TMPDIR");
    return tmp.empty() ? String("/tmp") : tmp;
}

String MakeFolder()
{
    String templ = BaseFolder() + "/qkmail-XXXXXX";
    // mkdtemp fills in the XXXXXX in place with mode 0700, so templ now holds the real name.
    if (!mkdtemp(templ.data()))
        return {};
    struct stat st {};
    // lstat makes a symlink fail S_ISDIR, and any group or other permission bit rejects the
    // folder.
    if (lstat(templ.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 0077) != 0)
        return {};
    return templ;
}

} // namespace

MailTempFile::~MailTempFile()
{
    // A released file has an empty path and stays on disk.
    if (!m_path.empty())
        unlink(m_path.c_str());
}

namespace {

// The folder of this process; removed at exit when nothing is left in it.
struct ProcessFolder {
    String path;
    ~ProcessFolder()
    {
        // rmdir fails on a folder that still has files, so those files keep it.
        if (!path.empty())
            rmdir(path.c_str());
    }
};

} // namespace

const String& MailTempFolder::GetPath()
{
    static std::once_flag once;
    static ProcessFolder folder;
    // A failed MakeFolder is not retried: the empty path stays for the whole process.
    std::call_once(once, [] { folder.path = MakeFolder(); });
    return folder.path;
}

bool MailTempFolder::IsSafeExtension(const String& ext)
{
    if (ext.empty() || ext.size() > 8)
        return false;
    for (char c : ext)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

int MailTempFolder::CreateFile(const String& pattern, const String& ext,
                               std::shared_ptr<MailTempFile>& file)
{
    file.reset();
    const String& folder = GetPath();
    if (folder.empty())
        return -1;
    // "~mai*.tmp" gives head "~mai" and tail ".tmp". Without a '*', the generated part goes at the
    // end.
    String head = pattern, tail;
    size_t star = pattern.find('*');
    if (star != String::npos) {
        head = pattern.substr(0, star);
        tail = pattern.substr(star + 1);
    }
    if (IsSafeExtension(ext)) {
        size_t dot = tail.rfind('.');
        // With ext "pdf", tail ".tmp" becomes ".pdf", and an empty tail becomes ".pdf".
        tail = (dot == String::npos ? tail : tail.substr(0, dot)) + "." + ext;
    }
    static std::mutex lock;
    static std::mt19937 rng{std::random_device{}()};
    static uint32_t counter = 0;
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        String middle;
        {
            // The counter and rng are shared by every caller.
            std::lock_guard guard(lock);
            middle = std::to_string(++counter);
            for (int i = 0; i < 6; ++i)
                middle += LETTERS[rng() % (sizeof LETTERS - 1)];
        }
        String path = folder + "/" + head + middle + tail;
        // O_EXCL with O_NOFOLLOW fails with EEXIST on any existing name, symlinks included. Only
        // that error tries a new name.
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            file = std::make_shared<MailTempFile>(std::move(path));
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

} // namespace qk
