// The frame of the operations that give each pixel a colour computed from
// that pixel alone: whole image with progress pattern A, or the region of a
// rectangle with pattern B.
#pragma once

#include "imageedit/engine/QkImageBase.h"
#include "imageedit/engine/ZimOpFrame.h"
#include "imageedit/engine/ZimPlatformTypes.h"
#include "imageedit/engine/ZimRegion.h"
#include "imageedit/engine/ZimRowLoop.h"
#include "imageedit/engine/ZimStreamStore.h"

#include <cstring>

namespace zim {

// rowFn(src, dst, pixels) writes the output pixels of a row (a row kernel,
// ZimRowKernel.h); palFn(palette) fixes the palette after a whole-image run.
// rect null: whole image; else the rectangle clipped to the image (the rest
// is copied). A rowFn may write with streaming stores: the walk fences them.
template <class RowFn, class PaletteFn>
bool RunPixelMap(QkImageBase& img, uint16_t textId, const Rectangle* rect, ZimViewFrame* frame,
                 RowFn rowFn, PaletteFn palFn)
{
    if (!img.BeginProcessing(1))
        return false;
    const ZimBufferView in = img.InBuffer();
    const ZimBufferView out = img.OutBuffer();
    const uint32_t h = in.height;
    if (!rect) {
        ZimOpFrame op(frame, textId, 2 * h);
        MapRows(in, out, 0, h, 0, in.width, op, /*base=*/1, rowFn);
        ZimStreamFence();
        img.EndProcessing();
        palFn(img.GetPalette());
        return img.CreateOutBitmap(256, h, op.Progress());
    }
    const ZimRegion reg = ZimRegion::Of(*rect, in.width, h);
    ZimOpFrame op(frame, textId, h + reg.rows);
    CopyOutsideRegion(in, out, reg);
    MapRows(in, out, reg.firstRow, reg.rows, reg.left, reg.cols, op, /*base=*/1, rowFn);
    ZimStreamFence();
    img.EndProcessing();
    return img.CreateOutBitmap(256, reg.rows, op.Progress());
}

inline void KeepPalette(ZimPalette&) {}

} // namespace zim
