// Merging a paint tool's layer into the picture wherever its mask is black.
//
// The layer and mask are top-down bitmaps: output buffer row r corresponds
// to their scanline h - 1 - r. A mask with a palette is compared by index
// (the entry nearest to black); a true-colour mask by colour.
#include "imageedit/engine/QkImage.h"

#include "imageedit/engine/ZimOpFrame.h"
#include "imageedit/engine/ZimPlatformTypes.h"

namespace zim {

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
    if (!BeginProcessing(1))
        return false;
    const BitmapColor black =
        ma->HasPalette() ? BitmapColor(uint8_t(ma->GetBestPaletteIndex(BitmapColor(0, 0, 0))))
                         : BitmapColor(0, 0, 0);
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    for (uint32_t r = 0; r < h; ++r) {
        const uint32_t line = h - 1 - r;
        const uint8_t* s = in.Row(r);
        uint8_t* d = out.Row(r);
        for (uint32_t x = 0; x < w; ++x, s += 3, d += 3) {
            if (ma->GetPixel(line, x) == black) {
                BitmapColor c = la->GetPixel(line, x);
                if (c.IsIndex())
                    c = la->GetPaletteColor(c.GetIndex());
                d[0] = c.GetBlue();
                d[1] = c.GetGreen();
                d[2] = c.GetRed();
            } else {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
        op.RowState(r, r + 1);
    }
    EndProcessing();
    return CreateOutBitmap(256, h, op.Progress());
}

} // namespace zim
