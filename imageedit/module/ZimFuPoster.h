// ZimFuPoster: the poster (.Poster, with its dialog): reduces the picture
// to a number of colours. Completes later (ZimFuAsync).
#pragma once

#include "imageedit/module/ZimFuAsync.h"

namespace zim {

class ZimFuPoster : public ZimFuAsync {
public:
    ZimFuPoster(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
                qk::ZfxRequest& request);
    ~ZimFuPoster() override;

    // The depth class of a poster of `colours` colours on the whole picture.
    [[nodiscard]] static ZimDepthType DepthOfColours(uint32_t colours);

protected:
    [[nodiscard]] ZimDepthType CompletionDepth(bool marked) const override;
    [[nodiscard]] uint16_t UndoTextId() const override;
};

} // namespace zim
