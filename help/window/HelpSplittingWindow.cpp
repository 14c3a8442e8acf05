// HelpSplittingWindow: the tree in pixels, the main area taking the rest.
#include "help/window/HelpSplittingWindow.h"

#include "help/window/HelpMainAreaWindow.h"
#include "help/window/HelpTreeViewWindow.h"

namespace qk {

namespace {
// Width of the contents tree in pixels; unlike the main area it has no relative-size flag, so it
// keeps this width.
constexpr long TREE_WIDTH = 150;
} // namespace

HelpSplittingWindow::HelpSplittingWindow(Window* parent, WinBits style, HelpDocInfo* info,
                                         uint16_t mode)
    : SplitWindow(parent, style)
{
    pMainArea = std::make_unique<HelpMainAreaWindow>(this, info, mode);
    // Only mode 1 gets a contents tree; in any other mode pTreeWin stays null and only the main
    // area is inserted.
    if (mode == 1)
        pTreeWin = std::make_unique<HelpTreeViewWindow>(this);
    SetAlign(WINDOWALIGN_LEFT);
    InsertItem(ITEM_SET, 1, SPLITWINDOW_APPEND, 0, SWIB_RELATIVESIZE);
    InsertItem(ITEM_MAIN, pMainArea.get(), 1, 0, ITEM_SET, SWIB_RELATIVESIZE);
    if (pTreeWin)
        InsertItem(ITEM_TREE, pTreeWin.get(), TREE_WIDTH, 0, 0, 0);
    pMainArea->Show();
    if (pTreeWin)
        pTreeWin->Show();
}

HelpSplittingWindow::~HelpSplittingWindow()
{
    // Runs before the member unique_ptrs destroy the main area and tree, so the split window lets
    // go of its items while those windows still exist.
    Clear();
}

} // namespace qk
