// ZimFuResize: a new picture size (.ChangeSize, .ChangeSizeFree) in
// pixels, smooth or fast; the mask follows by the fast path and the mark
// rectangle goes. A side of 0 changes nothing.
#pragma once

#include "imageedit/module/ZimFuEffect.h"

namespace zim {

class ZimFuResize : public ZimFuEffect {
public:
    ZimFuResize(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
                qk::ZfxRequest& request);
    ~ZimFuResize() override;

    // Smooth resampling was chosen.
    [[nodiscard]] bool IsSmooth() const { return m_smooth; }

private:
    bool m_smooth = false;
};

} // namespace zim
