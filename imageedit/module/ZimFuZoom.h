// ZimFuZoom: the zoom tool. A click doubles the zoom (up to 1600 %) around
// the clicked point, a dragged rectangle is zoomed to fill the pane; then
// the tool hands back to the selection. Plus and minus zoom all panes by
// 3/2 and 2/3.
#pragma once

#include "imageedit/module/ZimFuSelection.h"

namespace zim {

class ZimFuZoom : public ZimFuSelection {
public:
    // Below this size in both directions a drag counts as a click.
    static constexpr long CLICK_SIDE = 4;

    using ZimFuSelection::ZimFuSelection;
    ~ZimFuZoom() override;

    void Activate() override;
    bool MouseButtonUp(const qk::MouseEvent& event) override;
    bool KeyInput(const qk::KeyEvent& event) override;
};

} // namespace zim
