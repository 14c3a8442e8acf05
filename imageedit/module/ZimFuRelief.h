// ZimFuRelief: the relief (.ReliefDirect, with its dialog): light from one
// of nine positions, elevation 45 degrees, depth 4. Completes later
// (ZimFuAsync).
#pragma once

#include "imageedit/module/ZimFuAsync.h"

namespace zim {

class ZimFuRelief : public ZimFuAsync {
public:
    ZimFuRelief(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
                qk::ZfxRequest& request);
    ~ZimFuRelief() override;

    // The light direction of a position; the centre's for positions off
    // the nine.
    [[nodiscard]] static float Azimuth(int64_t position);

protected:
    [[nodiscard]] ZimDepthType CompletionDepth(bool marked) const override;
    [[nodiscard]] uint16_t UndoTextId() const override;
};

} // namespace zim
