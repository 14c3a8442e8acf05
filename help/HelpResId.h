// HelpResId: resource ids in the help library's own resource file, and the
// texts, pictures and error boxes made from them.
#pragma once

#include "help/HelpResIds.h"
#include "platform/controls/Graphic.h"
#include "platform/resources/ResId.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class ResMgr;

// The help library's resource manager; without one (no library singleton
// yet) the English resource file, read once.
QK_EXPORT const ResMgr& HelpResources();

// `id` bound to the help library's resource manager, with no resource type.
QK_EXPORT ResId HelpResId(uint16_t id);

// The text of string `id`; `fallback` when the resource file lacks it.
QK_EXPORT String HelpResString(uint16_t id, const char* fallback);

// The picture of image `id` with its mask colour made transparent; an
// empty graphic when the resource file lacks it or it cannot be read.
QK_EXPORT Graphic HelpResGraphic(uint16_t id);

// Shows the error box of string `id` ("XX" replaced by `path`) through the
// interaction sink: RID_CANNOT_READ, RID_CANNOT_WRITE.
QK_EXPORT void HelpErrorBox(uint16_t id, const String& path);
// Shows an error box with a literal text.
QK_EXPORT void HelpErrorBox(const String& text);

} // namespace qk
