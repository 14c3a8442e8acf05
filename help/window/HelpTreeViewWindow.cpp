// HelpTreeViewWindow: the tree list box fills the pane.
#include "help/window/HelpTreeViewWindow.h"

namespace qk {

HelpTreeViewWindow::HelpTreeViewWindow(Window* parent) : DockingWindow(parent), aTreeBox(this)
{
    SetBackground(COL_WHITE);
    aTreeBox.Show();
}

HelpTreeViewWindow::~HelpTreeViewWindow() = default;

void HelpTreeViewWindow::Resize()
{
    aTreeBox.SetPosSizePixel(Point(0, 0), GetOutputSizePixel());
}

} // namespace qk
