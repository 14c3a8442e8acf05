// XOutBitmap: a graphic as the bitmap an output device draws (printers and
// other devices that have no transparency): transparent parts become white
// paper, an animation gives its first frame.
#pragma once

#include "platform/controls/Graphic.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"
#include "platform/ui/Bitmap.h"

namespace qk {

class XOutBitmap {
public:
    // The bitmap of `graphic` for drawing at `pos` in `size` (logical
    // units of the device; a bitmap keeps its own pixels and the device
    // scales it); empty for an empty graphic.
    [[nodiscard]] static Bitmap GetBitmapFromGraphic(const Graphic& graphic, const Point& pos,
                                                     const Size& size);
};

} // namespace qk
