// IpcSocketPath: the folder is checked with lstat, so a link planted in
// /tmp by another user is never followed.
#include "platform/ipc/IpcSocketPath.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace qk {

// Group and other permission bits are masked with 077, so a folder at 0700 passes while one at
// 0711 or 0750 fails; the owner must be the effective user, not the real one.
bool IpcSocketPath::IsPrivateFolder(const String& path)
{
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

String IpcSocketPath::Folder()
{
    // Only an absolute value is tried; an unset, empty or relative XDG_RUNTIME_DIR, or one that
    // fails the private check, falls back to the per-user folder in /tmp.
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/')
        if (IsPrivateFolder(String(run)))
            return String(run);
    String tmp("/tmp/qk-" + std::to_string(::geteuid()));
    // An existing entry is not an error here: IsPrivateFolder then refuses one owned by someone
    // else, opened up, or not a folder.
    if (::mkdir(tmp.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(tmp) ? tmp : String();
}

String IpcSocketPath::For(const String& application)
{
    // The character set has no '/' and a leading '.' is refused, so the name can neither leave the
    // folder nor be "." or "..".
    const bool usable = !application.empty() && application.size() <= 64 && application[0] != '.' &&
                        std::all_of(application.begin(), application.end(), [](char c) {
                            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                   (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
                        });
    if (!usable)
        return {};
    const String folder = Folder();
    if (folder.empty())
        return {};
    String path(folder + "/" + application + ".sock");
    // Strictly less, so the terminating NUL still fits in sun_path (108 bytes on Linux, so at most
    // 107 path bytes).
    return path.size() < sizeof(sockaddr_un{}.sun_path) ? path : String();
}

} // namespace qk
