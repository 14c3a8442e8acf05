// DebugLog: the developers' trace of things that went wrong where no caller
// can be told (a failed save in a destructor, an outside library's warnings).
//
// Lines go to the file named by the environment variable QK_DEBUG_LOG
// (appended, one write per line, so processes and threads may share it);
// without it they are dropped. Never for user-facing errors: those travel as
// status values.
#pragma once

#include <string_view>

namespace qk {

// Appends "<area>: <text>\n".
void DebugLog(std::string_view area, std::string_view text);

} // namespace qk
