// QkMetafile: vector pictures (SVG, the clipboard's metafile and the
// drawing exchange format) turned into graphics for components that work on
// pixels, and graphics handed out as such drawings.
#pragma once

#include "platform/controls/Graphic.h"

#include <string>

namespace qk {

class QkMetafile {
public:
    // Longest side a rendering gets; larger drawings are scaled down to it.
    static constexpr int MAX_SIDE = 4096;
    // Side used when the drawing gives no size of its own.
    static constexpr int DEFAULT_SIDE = 256;

    // The whole drawing at its own size (transparent where nothing is
    // drawn); an empty graphic when `svg` is no drawing.
    [[nodiscard]] static Graphic ToGraphic(const std::string& svg);
    // Only the drawn objects: the rendering cropped to the area they cover;
    // empty when nothing is drawn.
    [[nodiscard]] static Graphic ObjectsToGraphic(const std::string& svg);
    // The graphic as a drawing: an SVG document of the picture's size in
    // pixels holding the picture (alpha included) as an embedded PNG; empty
    // for an empty graphic.
    [[nodiscard]] static std::string FromGraphic(const Graphic& graphic);
};

} // namespace qk
