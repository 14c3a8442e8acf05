// DocMoreButton: the platform's toggle, then the dialog's row states.
#include "docmanager/DocMoreButton.h"

#include "docmanager/DocFilterDialog.h"

namespace qk::docmgr {

DocMoreButton::DocMoreButton(Window* parent, DocFilterDialog& dialog)
    : MoreButton(parent), m_dialog(dialog)
{
}

void DocMoreButton::Click()
{
    MoreButton::Click();
    m_dialog.SelectHdl(m_dialog.GetFieldBox(0));
    m_dialog.SelectHdl(m_dialog.GetLinkBox(0));
    m_dialog.SelectHdl(m_dialog.GetLinkBox(1));
    m_dialog.ShowValueControls(); // also in the rows the links leave out
}

} // namespace qk::docmgr
