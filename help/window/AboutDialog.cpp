// AboutDialog: the about box from its dialog resource.
#include "help/window/AboutDialog.h"

#include "help/HelpResId.h"
#include "help/HelpResIds.h"
#include "platform/ui/Control.h"

namespace qk {

AboutDialog::AboutDialog(Window* parent) : ModalDialog(parent, HelpResources(), RID_ABOUT_DIALOG) {}

void AboutDialog::SetCustomText(const String& text)
{
    if (Control* line = GetControl(ID_CUSTOM))
        line->SetText(text);
}

} // namespace qk
