// HelpResId: resource ids in the help library's own resource file.
#pragma once

#include "platform/resources/ResId.h"
#include "platform/tools/Export.h"

#include <cstdint>

namespace qk {

// `id` bound to the help library's resource manager, with no resource type.
QK_EXPORT ResId HelpResId(uint16_t id);

} // namespace qk
