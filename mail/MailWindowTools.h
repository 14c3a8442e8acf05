// Pieces the compose dialog and the viewer share: the sender frame's title
// and the attachments menu of a menu button.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <memory>

namespace qk {

class MenuButton;
class PopupMenu;
class ResMgr;

// The resource text of the sender frame's title.
inline constexpr uint32_t STR_MAIL_SENDER = 14806;

// Text STR_MAIL_SENDER of `res`, the name and a blank.
[[nodiscard]] String MailSenderTitle(const ResMgr& res, const String& name);
// Enables `button`, gives it `menu` (made on first use) and appends an
// entry `name` with the next id (1, 2, ...).
void AppendAttachEntry(MenuButton& button, std::unique_ptr<PopupMenu>& menu, const String& name);

} // namespace qk
