// The frame of the operations that give each pixel a colour computed from
// that pixel alone: whole image with progress pattern A, or the region of a
// rectangle with pattern B.
#pragma once

#include "imageedit/engine/QkImageBase.h"
#include "imageedit/engine/ZimOpFrame.h"
#include "imageedit/engine/ZimPlatformTypes.h"
#include "imageedit/engine/ZimRegion.h"
#include "imageedit/engine/ZimRowLoop.h"

#include <cstring>

namespace zim {

// fn(src, dst) writes the three bytes of one output pixel from its input
// pixel; palFn(palette) fixes the palette after a whole-image run. rect null:
// whole image; else the rectangle clipped to the image (the rest is copied).
template <class PixelFn, class PaletteFn>
bool RunPixelMap(QkImageBase& img, uint16_t textId, const Rectangle* rect, ZimViewFrame* frame,
                 PixelFn fn, PaletteFn palFn)
{
    if (!img.BeginProcessing(1))
        return false;
    const ZimBufferView in = img.InBuffer();
    const ZimBufferView out = img.OutBuffer();
    const uint32_t h = in.height;
    if (!rect) {
        ZimOpFrame op(frame, textId, 2 * h);
        MapImagePixels(in, out, op, /*base=*/1, fn);
        img.EndProcessing();
        palFn(img.GetPalette());
        return img.CreateOutBitmap(256, h, op.Progress());
    }
    const ZimRegion reg = ZimRegion::Of(*rect, in.width, h);
    ZimOpFrame op(frame, textId, h + reg.rows);
    std::memcpy(out.data, in.data, in.Bytes());
    MapRegionPixels(in, out, reg, op, /*base=*/1, fn);
    img.EndProcessing();
    return img.CreateOutBitmap(256, reg.rows, op.Progress());
}

inline void KeepPalette(ZimPalette&) {}

} // namespace zim
