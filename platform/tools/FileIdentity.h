// FileIdentity: which file a path names and the state of its contents, as
// the file system tells them: device, inode, size and modification time.
// Two equal identities taken at two moments mean the same file, unchanged
// in between (but for a rewrite that keeps the size within one tick of the
// file system's clock).
#pragma once

#include <optional>
#include <string>

namespace qk {

struct FileIdentity {
    unsigned long device = 0;
    unsigned long inode = 0;
    long long size = 0;
    long long modified = 0; // ns

    bool operator==(const FileIdentity&) const = default;

    // The identity of the regular file `path` names (links followed);
    // nullopt when it cannot be examined or is no regular file.
    [[nodiscard]] static std::optional<FileIdentity> Of(const std::string& path);
};

} // namespace qk
