// DocColumnNames: the names the dialogs show for the 20 column kinds.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>

namespace qk::docmgr {

struct DocGroupConfig;

// Kinds 1..15 and 20 are texts of the resources, 16..19 the group's info
// titles; 0 and kinds above 20 give "".
[[nodiscard]] String GetColumnName(const DocGroupConfig& group, uint16_t kind);

} // namespace qk::docmgr
