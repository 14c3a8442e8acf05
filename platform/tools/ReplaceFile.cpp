// ReplaceFile: mkstemp beside the target, write, fsync, rename, fsync the folder.
#include "platform/tools/ReplaceFile.h"

#include "platform/tools/FdIo.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qk {

namespace {

// Folder of path for the directory sync: "a/b/c" gives "a/b", "/c" gives "/", and a bare name
// gives the working folder ".".
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

bool ReplaceFile(const std::string& path, std::string_view content)
{
    std::string tmp = path + ".XXXXXX";
    // mkstemp fills in the XXXXXX of tmp in place and creates the file beside path, so the rename
    // stays within one file system.
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return false;
    struct stat st {};
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    const bool ok =
        ::fchmod(fd, mode) == 0 && WriteAll(fd, content.data(), content.size()) && ::fsync(fd) == 0;
    // close is tested first and runs on every path, because it can report a failed write; the
    // temporary is removed whenever anything failed.
    if (::close(fd) != 0 || !ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // A failed folder sync is not reported.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace qk
