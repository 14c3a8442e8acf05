// FileIdentity: one stat of a path.
#include "platform/tools/FileIdentity.h"

#include <sys/stat.h>

namespace qk {

// Follows links; any stat error or a path that is no regular file gives nullopt.
std::optional<FileIdentity> FileIdentity::Of(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    FileIdentity id;
    id.device = static_cast<unsigned long>(st.st_dev);
    id.inode = static_cast<unsigned long>(st.st_ino);
    id.size = static_cast<long long>(st.st_size);
    // Folds seconds and nanoseconds into one count, e.g. tv_sec 2 and tv_nsec 500 give 2000000500.
    id.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

} // namespace qk
