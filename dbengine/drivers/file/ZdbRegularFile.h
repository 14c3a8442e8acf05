// ZdbRegularFile: whether a path a table, memo, index or list file is read
// from names a regular file, found out without blocking on what is not one.
#pragma once

#include "dbengine/base/ZdbStatus.h"

#include <cstddef>
#include <optional>
#include <string>

namespace qk {

class ZdbRegularFile {
public:
    // False when `path` names something other than a regular file (a FIFO,
    // a device, a folder), looked at through a non-blocking open and
    // fstat, so a FIFO without a writer never blocks. True for a regular
    // file and for a path that cannot be opened at all: the caller's own
    // open then reports why.
    [[nodiscard]] static bool Allowed(const std::string& path);
    // Up to `limit` bytes from the start of the regular file `path`, read
    // through the one descriptor that was checked; nothing when the path
    // cannot be opened or names anything but a regular file.
    [[nodiscard]] static std::optional<std::string> ReadHead(const std::string& path, size_t limit);
    // Status 13, "S1000", text 10083 naming the file `name` of `type`.
    static void SetStatus(ZdbStatus& status, ZdbFileType type, const String& name);
};

} // namespace qk
