// ZimFuDraw: the base of the interactive tools of an image view.
#pragma once

#include "imageedit/module/ZimFuPoor.h"

namespace zim {

class ZimFuDraw : public ZimFuPoor {
public:
    using ZimFuPoor::ZimFuPoor;
    ~ZimFuDraw() override;

    // Sets the tool's pointer again; nothing here.
    virtual void ForcePointer();
};

} // namespace zim
