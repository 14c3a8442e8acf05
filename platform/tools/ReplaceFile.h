// ReplaceFile: a file's whole content replaced so that a reader or a crash
// sees either the old file or the new one, never a part.
#pragma once

#include <string>
#include <string_view>

namespace qk {

// Writes `content` to a new file beside `path` (same folder, the old file's
// permissions, 0644 for a new one), syncs it, renames it over `path` and
// syncs the folder. On any failure the temporary is removed, the old file is
// untouched and false is answered.
bool ReplaceFile(const std::string& path, std::string_view content);

} // namespace qk
