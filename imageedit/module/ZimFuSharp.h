// ZimFuSharp: sharpening (.Definition), level 0 mildest to 2 strongest.
#pragma once

#include "imageedit/module/ZimFuEffect.h"

namespace zim {

class ZimFuSharp : public ZimFuEffect {
public:
    ZimFuSharp(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
               qk::ZfxRequest& request);
    ~ZimFuSharp() override;

    // The centre weight of a sharpen level: 23, 13, or 9 for any other.
    [[nodiscard]] static uint8_t SharpenWeight(int64_t level);
};

} // namespace zim
