// ZdbRegularFile: the regular-file check before a file driver opens a file.
//
// The check opens the path itself (read-only, non-blocking, no controlling
// terminal) and asks fstat about what it opened; the stream opened after
// it reads the same name.
#include "dbengine/drivers/file/ZdbRegularFile.h"

#include "dbengine/base/ZdbTextIds.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qk {

namespace {

} // namespace

bool ZdbRegularFile::Allowed(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

void ZdbRegularFile::SetStatus(ZdbStatus& status, ZdbFileType type, const String& name)
{
    status.Set(ZDB_ERROR, "S1000",
               ZdbStatus::CreateErrorMessage(
                   ZdbStatus::FileText(ZDB_TEXT_NOT_REGULAR_FILE, type, name).c_str()),
               0, String());
}

} // namespace qk
