// TabDialog: a dialog whose layout (a "tabdialogs" resource) holds a tab
// control; the pages come from "tabpages" resources as they are made.
#pragma once

#include "platform/ui/Dialog.h"

namespace qk {

class TabControl;

class TabDialog : public Dialog {
public:
    explicit TabDialog(Window* parent, WinBits style = 0) : Dialog(parent, style) {}
    TabDialog(Window* parent, const ResMgr& mgr, uint32_t id)
        : Dialog(parent, mgr, id, ResDialogType::TabDialog)
    {
    }

    // The layout's first tab control, or null.
    [[nodiscard]] TabControl* GetTabControl() const;
};

} // namespace qk
