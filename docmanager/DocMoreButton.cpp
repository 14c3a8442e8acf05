// DocMoreButton: the platform's toggle, then the dialog's row states.
#include "docmanager/DocMoreButton.h"

#include <utility>

namespace qk::docmgr {

DocMoreButton::DocMoreButton(Window* parent, std::function<void()> toggled)
    : MoreButton(parent), m_toggled(std::move(toggled))
{
}

void DocMoreButton::Click()
{
    MoreButton::Click();
    if (m_toggled)
        m_toggled();
}

} // namespace qk::docmgr
