// SearchPage: the Return accelerator follows the focus of the page's fields.
#include "help/window/SearchPage.h"

#include "help/window/SearchDialog.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"

namespace qk {

void SearchPage::WatchFocus(Control* control)
{
    if (!control)
        return;
    control->SetGetFocusHdl(Link::Make<&SearchPage::GetFocusHdl>(this));
    control->SetLoseFocusHdl(Link::Make<&SearchPage::LoseFocusHdl>(this));
}

long SearchPage::GetFocusHdl(void*)
{
    Application::InsertAccel(&pDialog->GetAccel());
    return 0;
}

long SearchPage::LoseFocusHdl(void*)
{
    Application::RemoveAccel(&pDialog->GetAccel());
    return 0;
}

} // namespace qk
