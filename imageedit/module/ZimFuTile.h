// ZimFuTile: the tile effect (.Tile); a cell of 1 x 1 changes nothing.
#pragma once

#include "imageedit/module/ZimFuEffect.h"

namespace zim {

class ZimFuTile : public ZimFuEffect {
public:
    ZimFuTile(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
              qk::ZfxRequest& request);
    ~ZimFuTile() override;
};

} // namespace zim
