// TabDialog: finds the tab control of its layout.
#include "platform/ui/TabDialog.h"

#include "platform/ui/TabControl.h"

namespace qk {

TabControl* TabDialog::GetTabControl() const
{
    const ResDialog* res = GetResource();
    if (!res)
        return nullptr;
    for (const ResControl& rc : res->controls)
        if (rc.kind == ResControlKind::TabControl)
            return GetControl<TabControl>(rc.id);
    return nullptr;
}

} // namespace qk
