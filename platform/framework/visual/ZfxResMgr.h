// The framework's own resources ("zfx364<lang>.json": texts and layouts of
// its dialogs and windows), made on first use for the process.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class ResMgr;

// Null when the resource file cannot be read.
[[nodiscard]] ResMgr* GetZfxResMgr();
// A framework text; `fallback` when the file lacks it.
[[nodiscard]] String GetZfxString(uint32_t id, const char* fallback);

} // namespace qk
