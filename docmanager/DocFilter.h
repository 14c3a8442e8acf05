// DocFilter: whether a document passes the filter of the working group.
#pragma once

#include "docmanager/DocInfo.h"
#include "platform/tools/Export.h"

namespace qk::docmgr {

class ImplDocConfig;
struct DocGroupConfig;

// 1 when `doc` passes the filter of the configuration's working group.
// The four text patterns come first (title, topic, the created-by author,
// keywords split at ';' or else at ','); then up to three condition rows
// joined by links 1 (AND) or other (OR), AND binding tighter.
QK_EXPORT unsigned char Matches(const DocInfo& doc, ImplDocConfig& config);
// The same test against one group.
[[nodiscard]] QK_EXPORT bool MatchesGroup(const DocInfo& doc, const DocGroupConfig& group);
// True when the group filters nothing out (no text pattern, no condition).
[[nodiscard]] QK_EXPORT bool IsEmptyFilter(const DocGroupConfig& group);

} // namespace qk::docmgr
