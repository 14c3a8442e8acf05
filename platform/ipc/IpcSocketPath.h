// IpcSocketPath: where an application of this user listens for requests:
// "<folder>/<application>.sock", the folder being $XDG_RUNTIME_DIR when it
// is a folder of this user closed to others, else /tmp/qk-<uid> (made 0700
// when missing, and refused unless it is ours and closed to others).
#pragma once

#include "platform/tools/String.h"

namespace qk {

class IpcSocketPath {
public:
    // The socket path for `application` (letters, digits, '.', '-', '_'),
    // or empty when no safe folder exists or the name is unusable.
    [[nodiscard]] static String For(const String& application);
    // The folder part alone; empty when none is safe.
    [[nodiscard]] static String Folder();
    // Whether `path` is a folder owned by this user with no access for
    // group or others.
    [[nodiscard]] static bool IsPrivateFolder(const String& path);
};

} // namespace qk
