// ZdbRegularFile: the regular-file check before a file driver opens a file.
//
// The check opens the path itself (read-only, non-blocking, no controlling
// terminal) and asks fstat about what it opened. The streams the drivers
// open afterwards check their own descriptor again (regular-only streams),
// so a name replaced in between is never read; small files are read
// through the checked descriptor itself.
#include "dbengine/drivers/file/ZdbRegularFile.h"

#include "dbengine/base/ZdbTextIds.h"
#include "platform/tools/FdIo.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qk {

namespace {

int OpenChecked(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool IsRegular(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

bool ZdbRegularFile::Allowed(const std::string& path)
{
    const int fd = OpenChecked(path);
    if (fd < 0)
        return true;
    const bool regular = IsRegular(fd);
    ::close(fd);
    return regular;
}

std::optional<std::string> ZdbRegularFile::ReadHead(const std::string& path, size_t limit)
{
    const int fd = OpenChecked(path);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> out;
    if (IsRegular(fd)) {
        out.emplace(limit, '\0');
        size_t got = 0;
        (void)ReadAll(fd, out->data(), limit, &got); // what was read before an error counts
        out->resize(got);
    }
    ::close(fd);
    return out;
}

void ZdbRegularFile::SetStatus(ZdbStatus& status, ZdbFileType type, const String& name)
{
    status.Set(ZDB_ERROR, "S1000",
               ZdbStatus::CreateErrorMessage(
                   ZdbStatus::FileText(ZDB_TEXT_NOT_REGULAR_FILE, type, name).c_str()),
               0, String());
}

} // namespace qk
