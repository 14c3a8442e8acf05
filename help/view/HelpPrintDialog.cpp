// HelpPrintDialog: page number and Cancel.
//
// Cancel only sets the owner's cancel flag and posts the abort: the printer
// then ends its job from the event loop, and the end-of-print handler (which
// may delete this dialog) never runs inside the dialog's own handler. A
// second Cancel does nothing, so the job is aborted once.
#include "help/view/HelpPrintDialog.h"

#include "help/HelpDLL.h"
#include "help/HelpResId.h"
#include "help/HelpResIds.h"
#include "help/view/HelpViewOwner.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Printer.h"

namespace qk {

HelpPrintDialog::HelpPrintDialog(Window* parent, HelpViewOwner* owner)
    : ModelessDialog(parent, HelpResources(), RID_PRINT_DIALOG), pOwner(owner)
{
    if (auto* cancel = GetControl<Button>(ID_CANCEL))
        cancel->SetClickHdl(Link::Make<&HelpPrintDialog::CancelButtonHdl>(this));
}

HelpPrintDialog::~HelpPrintDialog() = default;

void HelpPrintDialog::SetPrintPage(uint16_t page)
{
    if (auto* text = GetControl<Control>(ID_PAGE))
        text->SetText(String(std::to_string(page)));
}

long HelpPrintDialog::CancelButtonHdl(void*)
{
    if (m_cancelled || !pOwner)
        return 0;
    m_cancelled = true;
    pOwner->bPrintCancelled = true;
    HelpViewOwner* owner = pOwner;
    Application::PostUserEvent(Link([owner](void*) -> long {
                                   if (Printer* printer = owner->GetPrinter())
                                       if (printer->IsJobActive())
                                           printer->AbortJob(); // raises the end-of-print handler
                                   return 0;
                               }),
                               nullptr);
    return 0;
}

} // namespace qk
