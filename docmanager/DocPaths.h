// DocPaths: folder entries of a group that may end in the subdirectory
// suffix (text 15723), which asks for the whole tree below the folder.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

namespace qk::docmgr {

// 1 when `path` ends with the suffix (case-sensitive), else 0.
QK_EXPORT unsigned char TestSub(const String& path);
// `path` with the suffix, added unless it is there.
QK_EXPORT String WithSub(const String& path);
// `path` without a trailing suffix.
QK_EXPORT String WoutSub(const String& path);

} // namespace qk::docmgr
