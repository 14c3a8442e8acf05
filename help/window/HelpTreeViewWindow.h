// HelpTreeViewWindow: the pane that holds the contents tree, filling it.
#pragma once

#include "help/window/HelpTreeListBox.h"
#include "platform/tools/Export.h"
#include "platform/ui/WorkWindow.h"

namespace qk {

class QK_EXPORT HelpTreeViewWindow : public DockingWindow {
public:
    explicit HelpTreeViewWindow(Window* parent);
    ~HelpTreeViewWindow() override;
    void Resize() override;

    HelpTreeListBox aTreeBox;
};

} // namespace qk
