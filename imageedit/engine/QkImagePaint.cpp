// Merging a paint tool's layer into the picture wherever its mask is black.
//
// The layer and mask are top-down bitmaps: output buffer row r corresponds
// to their scanline h - 1 - r. A mask with a palette is compared by index
// (the entry nearest to black); a true-colour mask by colour. Each row is
// read straight from the bitmaps' scanlines: the mask becomes a row of
// flags, the layer a row of colours, and one vector loop merges them.
#include "imageedit/engine/QkImage.h"

#include "imageedit/engine/ZimOpFrame.h"
#include "imageedit/engine/ZimPlatformTypes.h"
#include "imageedit/engine/ZimRowKernel.h"

#include <cstring>
#include <new>
#include <vector>

namespace zim {

namespace {

// One scanline of the mask as flags: 1 where the mask is black (for a
// palette mask: holds the index of black), else 0.
void MaskFlags(const BitmapReadAccess& mask, uint32_t line, const BitmapColor& black,
               uint8_t* flags)
{
    const uint8_t* p = mask.GetScanline(line);
    const uint32_t w = mask.Width();
    if (mask.HasPalette()) {
        for (uint32_t x = 0; x < w; ++x)
            flags[x] = p[x] == black.GetIndex();
        return;
    }
    const uint32_t step = mask.GetBitCount() / 8; // 3, or 4 with alpha
    for (uint32_t x = 0; x < w; ++x, p += step)
        flags[x] = p[0] == black.GetBlue() && p[1] == black.GetGreen() && p[2] == black.GetRed();
}

// One scanline of the layer as blue, green, red bytes: the bitmap's own
// bytes when it has that layout, else converted into `row`.
const uint8_t* LayerColours(const BitmapReadAccess& layer, uint32_t line, uint8_t* row)
{
    const uint8_t* p = layer.GetScanline(line);
    const uint32_t w = layer.Width();
    if (layer.GetBitCount() == 24)
        return p;
    for (uint32_t x = 0; x < w; ++x) {
        if (layer.HasPalette()) {
            const BitmapColor c = layer.GetPaletteColor(p[x]);
            row[3 * x] = c.GetBlue(), row[3 * x + 1] = c.GetGreen(), row[3 * x + 2] = c.GetRed();
        } else {
            std::memcpy(row + 3 * x, p + 4 * x, 3); // the alpha byte is not used
        }
    }
    return row;
}

// The output row: the layer's colour where the flag is set, else the input's.
ZIM_ROW_KERNEL void MergeRow(const uint8_t* __restrict src, const uint8_t* __restrict layer,
                             const uint8_t* __restrict flags, uint8_t* __restrict dst,
                             size_t pixels)
{
    for (size_t x = 0; x < pixels; ++x)
        for (size_t c = 0; c < 3; ++c)
            dst[3 * x + c] = flags[x] ? layer[3 * x + c] : src[3 * x + c];
}

} // namespace

bool QkImage::Paint(const Bitmap& layer, const Bitmap& mask, ZimViewFrame* frame)
{
    const std::unique_ptr<BitmapReadAccess> la = layer.AcquireReadAccess();
    const std::unique_ptr<BitmapReadAccess> ma = mask.AcquireReadAccess();
    const uint32_t h = layer.GetHeight();
    ZimOpFrame op(frame, std::string("Paint"), h);
    if (!la || !ma)
        return false;
    // A layer or mask of another size than the picture would be read or
    // written out of bounds.
    const uint32_t w = GetWidth();
    if (la->Width() != w || ma->Width() != w || h != GetHeight() || ma->Height() != h)
        return false;
    std::vector<uint8_t> flags, layerRow;
    try {
        flags.resize(w);
        layerRow.resize(size_t(w) * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!BeginProcessing(1))
        return false;
    const BitmapColor black =
        ma->HasPalette() ? BitmapColor(uint8_t(ma->GetBestPaletteIndex(BitmapColor(0, 0, 0))))
                         : BitmapColor(0, 0, 0);
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    for (uint32_t r = 0; r < h; ++r) {
        const uint32_t line = h - 1 - r;
        MaskFlags(*ma, line, black, flags.data());
        MergeRow(in.Row(r), LayerColours(*la, line, layerRow.data()), flags.data(), out.Row(r), w);
        op.RowState(r, r + 1);
    }
    EndProcessing();
    return CreateOutBitmap(256, h, op.Progress());
}

} // namespace zim
