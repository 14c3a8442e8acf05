// The sender title and the attachments menu of the mail windows.
#include "mail/MailWindowTools.h"

#include "platform/resources/ResMgr.h"
#include "platform/ui/MenuButton.h"
#include "platform/ui/PopupMenu.h"

namespace qk {

String MailSenderTitle(const ResMgr& res, const String& name)
{
    return res.GetString(STR_MAIL_SENDER).value_or(String()) + name + " ";
}

void AppendAttachEntry(MenuButton& button, std::unique_ptr<PopupMenu>& menu, const String& name)
{
    if (!button.IsEnabled())
        button.Enable();
    if (!menu) {
        menu = std::make_unique<PopupMenu>();
        button.SetPopupMenu(menu.get());
    }
    menu->InsertItem(uint16_t(menu->GetItemCount() + 1), name);
}

} // namespace qk
