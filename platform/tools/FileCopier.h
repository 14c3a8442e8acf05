// FileCopier: copies and moves single files with their contents, access
// mode and times, never leaving a half-written file under the target name.
#pragma once

#include "platform/tools/DirEntry.h"

#include <cstdint>

namespace qk {

enum class FileCopyResult : uint8_t {
    OK,
    SAME_FILE,     // source and target are one file (a copy onto itself)
    TARGET_EXISTS, // the target exists and replacing was not asked for
    NO_SOURCE,     // the source is missing, unreadable or not a regular file
    WRITE_FAILED,  // the target folder refused the copy (permissions, space)
    DELETE_FAILED, // a move copied the file but could not remove the source;
                   // the copy is removed again, the source is left as it was
};

// Whether an existing target may be replaced.
enum class FileReplace : uint8_t { NEVER, ALWAYS };

class FileCopier {
public:
    // Copies the regular file `from` to `to`: contents, permission bits,
    // access and modification times. The bytes go into a temporary file in
    // the target folder that takes the target's name only when complete.
    [[nodiscard]] static FileCopyResult Copy(const DirEntry& from, const DirEntry& to,
                                             FileReplace replace = FileReplace::NEVER);
    // Renames `from` to `to`; across file systems copies (as Copy) and then
    // removes the source.
    [[nodiscard]] static FileCopyResult Move(const DirEntry& from, const DirEntry& to,
                                             FileReplace replace = FileReplace::NEVER);
    // True when both paths name one existing file (same device and inode).
    [[nodiscard]] static bool IsSameFile(const DirEntry& a, const DirEntry& b);
};

} // namespace qk
