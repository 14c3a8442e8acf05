// Artistic effects: tiles, mosaic, charcoal drawing and pop art.
//
// Cells are laid from the bottom-left corner of their area (its first buffer
// row and first column); the last row and column of cells take what is left
// and may be smaller. Mosaic and charcoal on the whole image run two stages
// (the second begun with flag 0); the rest run one.
#include "imageedit/engine/QkImage.h"

#include "imageedit/engine/ZimEdges.h"
#include "imageedit/engine/ZimOpFrame.h"
#include "imageedit/engine/ZimPixel.h"
#include "imageedit/engine/ZimPopularity.h"
#include "imageedit/engine/ZimRandom.h"
#include "imageedit/engine/ZimRegion.h"
#include "imageedit/engine/ZimRowLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace zim {

namespace {

constexpr uint16_t TEXT_TILES = 30055;
constexpr uint16_t TEXT_CHARCOAL = 30062;
constexpr uint16_t TEXT_MOSAIC = 30066;
constexpr uint16_t TEXT_POPART = 30067;

// The weights sum to 5 (13 - 8), which equals the divisor, so a flat cell keeps its colour and
// only the borders between cells are sharpened.
constexpr int16_t MOSAIC_WHOLE_KERNEL[9] = {-1, -1, -1, -1, 13, -1, -1, -1, -1};
constexpr int16_t MOSAIC_WHOLE_DIVISOR = 5;
// This kernel sums to 1 (5 - 4), the divisor, so flat areas are unchanged here as well.
constexpr int16_t MOSAIC_RECT_KERNEL[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
constexpr int16_t MOSAIC_RECT_DIVISOR = 1;

// A cell of 0 (or less) in either direction has no pixels to average.
bool CellOk(const Size& cell)
{
    return cell.width >= 1 && cell.height >= 1;
}

// Fills every cell of the area (reg) of out with the mean of its input
// pixels. Progress: after the first row c of each row of cells, c + 1 when
// c % 4 == 0.
void Tile(const ZimBufferView& in, const ZimBufferView& out, const ZimRegion& reg, const Size& cell,
          ZimOpFrame& op)
{
    // A cell larger than the area is the whole area.
    const auto side = [](long v) { return uint32_t(std::min<long>(v, UINT32_MAX)); };
    // Sides are clamped to the uint32 range; a side larger than the area makes a single cell span
    // it.
    const uint32_t cw = side(cell.width), ch = side(cell.height);
    // The step is the cell height or the rows left, whichever is smaller, and it is at least 1
    // because CellOk rejects 0. Example: 10 rows with cells of 4 give cell rows at 0, 4 and 8,
    // with heights 4, 4 and 2.
    for (uint32_t c = 0; c < reg.rows; c += std::min(ch, reg.rows - c)) {
        const uint32_t rows = std::min(ch, reg.rows - c);
        for (uint32_t cx = 0; cx < reg.cols; cx += std::min(cw, reg.cols - cx)) {
            const uint32_t cols = std::min(cw, reg.cols - cx);
            // The sums are 64-bit, so even a cell covering a whole 65535 x 65535 image of 255s
            // stays in range.
            uint64_t sum[3] = {0, 0, 0};
            for (uint32_t r = 0; r < rows; ++r) {
                // Reads come from in and writes go to out, so a cell never averages pixels that
                // have already been averaged.
                const uint8_t* s = in.Pixel(reg.firstRow + c + r, reg.left + cx);
                for (uint32_t x = 0; x < cols; ++x, s += 3) {
                    sum[0] += s[0];
                    sum[1] += s[1];
                    sum[2] += s[2];
                }
            }
            // n is never 0 because rows and cols are each at least 1; the mean is truncated, so
            // sums of 10 over 4 pixels give 2.
            const uint64_t n = uint64_t(rows) * cols;
            const uint8_t mean[3] = {uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n)};
            for (uint32_t r = 0; r < rows; ++r) {
                uint8_t* d = out.Pixel(reg.firstRow + c + r, reg.left + cx);
                for (uint32_t x = 0; x < cols; ++x, d += 3)
                    std::memcpy(d, mean, 3);
            }
        }
        op.RowState(c, c + 1);
    }
}

ZimRegion WholeRegion(uint32_t w, uint32_t h)
{
    return ZimRegion::Of(ZimRegion::ImageRect(w, h), w, h);
}

// Inverted Sobel magnitude at buffer row y, column x, from a luminance
// reader lum(row, column).
template <class Lum> uint8_t CharcoalShade(uint32_t y, uint32_t x, Lum lum)
{
    const int a0 = lum(y - 1, x - 1), a1 = lum(y - 1, x), a2 = lum(y - 1, x + 1);
    const int b0 = lum(y, x - 1), b2 = lum(y, x + 1);
    const int c0 = lum(y + 1, x - 1), c1 = lum(y + 1, x), c2 = lum(y + 1, x + 1);
    const int gx = (a2 + 2 * b2 + c2) - (a0 + 2 * b0 + c0);
    const int gy = (a0 + 2 * a1 + a2) - (c0 + 2 * c1 + c2);
    // The magnitude is truncated and capped at 255, so flat areas come out 255 (white) and strong
    // edges 0. Example: a left column of 0 against a right column of 255 gives gx = 1020, capped
    // to 255, so the shade is 0.
    const double m = std::min(std::trunc(std::sqrt(double(gx * gx + gy * gy))), 255.0);
    return uint8_t(255 - int(m));
}

} // namespace

// ---------------------------------------------------------------- Pixellize

bool QkImage::Pixellize(const Size& cell, ZimViewFrame* frame)
{
    // CellOk is checked before BeginProcessing, so a bad cell starts no stage.
    if (!CellOk(cell) || !BeginProcessing(1))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    // Progress spans 2 x height: tiling fills the first half and the bitmap the second.
    ZimOpFrame op(frame, TEXT_TILES, 2 * in.height);
    Tile(in, out, WholeRegion(in.width, in.height), cell, op);
    EndProcessing();
    return CreateOutBitmap(256, in.height, op.Progress());
}

bool QkImage::Pixellize(const Size& cell, const Rectangle& rect, ZimViewFrame* frame)
{
    if (!CellOk(cell) || !BeginProcessing(1))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    const ZimRegion reg = ZimRegion::Of(rect, in.width, in.height);
    ZimOpFrame op(frame, TEXT_TILES, in.height + reg.rows);
    // Copying the whole input keeps the pixels outside the rectangle; Tile then overwrites only
    // the region's cells.
    std::memcpy(out.data, in.data, in.Bytes());
    Tile(in, out, reg, cell, op);
    EndProcessing();
    return CreateOutBitmap(256, reg.rows, op.Progress());
}

// ---------------------------------------------------------------- Mosaic

bool QkImage::Mosaic(const Size& cell, const Rectangle& rect, ZimViewFrame* frame)
{
    return rect.IsMarkedEmpty() ? ImpMosaic(cell, frame) : ImpMosaic(cell, rect, frame);
}

bool QkImage::ImpMosaic(const Size& cell, ZimViewFrame* frame)
{
    const uint32_t w = GetWidth(), h = GetHeight();
    // The 3 x 3 convolution of the second stage needs at least 3 rows and 3 columns.
    if (w < 3 || h < 3 || !CellOk(cell))
        return false;
    if (!BeginProcessing(1))
        return false;
    // Progress runs through tiling, then the convolution from h, then the bitmap from 2 x h.
    ZimOpFrame op(frame, TEXT_MOSAIC, 3 * h);
    Tile(InBuffer(), OutBuffer(), WholeRegion(w, h), cell, op);
    EndProcessing();
    // Flag 0 makes the convolution a later stage of the same operation, so undo goes back to the
    // picture before tiling, and the tiled output becomes this stage's input. If this stage cannot
    // begin, the tiled picture stays current.
    if (!BeginProcessing(0))
        return false;
    if (!Convolute3(MOSAIC_WHOLE_KERNEL, MOSAIC_WHOLE_DIVISOR, 0, h, op))
        return false;
    EndProcessing();
    return CreateOutBitmap(256, 2 * h, op.Progress());
}

bool QkImage::ImpMosaic(const Size& cell, const Rectangle& rect, ZimViewFrame* frame)
{
    const uint32_t w = GetWidth(), h = GetHeight();
    if (w < 3 || h < 3 || !CellOk(cell))
        return false;
    if (!BeginProcessing(1))
        return false;
    const ZimRegion reg = ZimRegion::Of(rect, w, h);
    ZimOpFrame op(frame, TEXT_MOSAIC, h + 2 * reg.rows);
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    std::memcpy(out.data, in.data, in.Bytes());
    Tile(in, out, reg, cell, op);
    EndProcessing();
    if (!BeginProcessing(0))
        return false;
    // The convolution is limited to the rectangle, and its base reg.rows continues progress after
    // the tiling.
    if (!Convolute3(MOSAIC_RECT_KERNEL, MOSAIC_RECT_DIVISOR, 0, rect, reg.rows, op))
        return false;
    EndProcessing();
    return CreateOutBitmap(256, 2 * reg.rows, op.Progress());
}

// ---------------------------------------------------------------- Charcoal

bool QkImage::Charcoal(const Rectangle& rect, ZimViewFrame* frame)
{
    return rect.IsMarkedEmpty() ? ImpCharcoal(frame) : ImpCharcoal(rect, frame);
}

bool QkImage::ImpCharcoal(ZimViewFrame* frame)
{
    const uint32_t w = GetWidth(), h = GetHeight();
    if (w < 3 || h < 3)
        return false;
    if (!BeginProcessing(1))
        return false;
    ZimOpFrame op(frame, TEXT_CHARCOAL, 3 * h);
    {
        // Stage 1: the luminance goes to the first (blue) byte of each pixel.
        const ZimBufferView in = InBuffer();
        const ZimBufferView out = OutBuffer();
        for (uint32_t y = 0; y < h; ++y) {
            const uint8_t* s = in.Row(y);
            uint8_t* d = out.Row(y);
            for (uint32_t x = 0; x < w; ++x, s += 3, d += 3)
                d[0] = Luminance(s);
            op.State(y + 1);
        }
    }
    EndProcessing();
    if (!BeginProcessing(0))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    // Stage 2's input is stage 1's output, so lum reads the stored luminance instead of computing
    // it again.
    auto lum = [&](uint32_t row, uint32_t col) { return int(in.Pixel(row, col)[0]); };
    ForInteriorPixels(w, h, op, /*base=*/h, [&](uint32_t y, uint32_t x) {
        uint8_t* d = out.Pixel(y, x);
        d[0] = d[1] = d[2] = CharcoalShade(y, x, lum);
    });
    // The outermost rows and columns, which the interior pass skips, are filled by copying from
    // the interior.
    CopyImageEdges(out);
    EndProcessing();
    // The result is grey, so the palette becomes the 256 greys, with entry i holding level i.
    ZimPalette& pal = GetPalette();
    pal.count = 256;
    for (uint32_t i = 0; i < 256; ++i)
        pal.entries[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    return CreateOutBitmap(256, 2 * h, op.Progress());
}

bool QkImage::ImpCharcoal(const Rectangle& rect, ZimViewFrame* frame)
{
    const uint32_t w = GetWidth(), h = GetHeight();
    if (w < 3 || h < 3)
        return false;
    if (!BeginProcessing(1))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    // Only the inner rectangle is computed; CopyRegionEdges then fills the edges of the given
    // rectangle.
    const ZimRegion reg = ZimRegion::Inner(rect, w, h);
    ZimOpFrame op(frame, TEXT_CHARCOAL, h + reg.rows);
    std::memcpy(out.data, in.data, in.Bytes());
    // This path runs a single stage, so the luminance of each neighbour is computed from the
    // untouched input instead of being stored first.
    auto lum = [&](uint32_t row, uint32_t col) { return int(Luminance(in.Pixel(row, col))); };
    ForRegionPixels(reg, op, /*base=*/1, [&](uint32_t y, uint32_t x) {
        uint8_t* d = out.Pixel(y, x);
        d[0] = d[1] = d[2] = CharcoalShade(y, x, lum);
    });
    CopyRegionEdges(out, ZimRegion::Of(rect, w, h));
    EndProcessing();
    return CreateOutBitmap(256, reg.rows, op.Progress());
}

// ---------------------------------------------------------------- Popart

bool QkImage::Popart(const Rectangle& rect, ZimViewFrame* frame)
{
    // A null rectangle tells ImpPopart to work on the whole image.
    return ImpPopart(rect.IsMarkedEmpty() ? nullptr : &rect, frame);
}

bool QkImage::ImpPopart(const Rectangle* rect, ZimViewFrame* frame)
{
    constexpr uint32_t ENTRIES = 256;
    const std::unique_ptr<ZimPopularity> pop = ZimPopularity::Create(ENTRIES);
    if (!pop || !BeginProcessing(1))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    const uint32_t h = in.height;
    const ZimRegion reg = rect ? ZimRegion::Of(*rect, in.width, h) : WholeRegion(in.width, h);
    const uint32_t base = rect ? reg.rows : h; // progress of the second pass
    // A rectangle needs progress for the image copy plus two region passes; the whole image needs
    // three heights.
    ZimOpFrame op(frame, TEXT_POPART, rect ? h + 2 * reg.rows : 3 * h);
    if (rect)
        std::memcpy(out.data, in.data, in.Bytes());

    ScanRegionPixels(in, reg, op, [&](const uint8_t* s) { pop->Count(s); });
    pop->ChooseEntries();
    pop->MapBins();

    // The generator is seeded from the time, so each run shuffles differently.
    ZimRandom rnd(ZimRandom::TimeSeed());
    auto randomBin = [&rnd] {
        // Next() is scaled by 511 / 32767 and truncated: 32767 gives bin 511, and 16384 gives bin
        // 255.
        const float q = float(rnd.Next()) / 32767.0f * 511.0f;
        return uint32_t(q);
    };
    bool used[ENTRIES] = {};
    // Each bin swaps its entry with the entry of a random bin, which shuffles the colour each
    // group of inputs receives; the two entries involved are marked used.
    for (uint32_t b = 0; b < ZimPopularity::BINS; ++b) {
        const uint32_t q = randomBin();
        const uint16_t mb = pop->MapOf(b), mq = pop->MapOf(q);
        pop->SetMap(b, mq);
        pop->SetMap(q, mb);
        used[pop->MapOf(b)] = true;
        used[pop->MapOf(q)] = true;
    }
    // Each entry never marked during the swaps takes over a random bin.
    for (uint16_t i = 0; i < ENTRIES; ++i)
        if (!used[i])
            pop->SetMap(randomBin(), i);

    MapRegionPixels(in, out, reg, op, base,
                    [&](const uint8_t* s, uint8_t* d) { pop->MapPixel(s, d); });
    EndProcessing();
    // Only the whole-image run replaces the palette with the chosen entries; a rectangle run keeps
    // the current palette.
    if (!rect) {
        ZimPalette& pal = GetPalette();
        pal.count = ENTRIES;
        for (uint32_t i = 0; i < ENTRIES; ++i)
            pal.entries[i] = pop->Entries()[i];
    }
    return CreateOutBitmap(256, 2 * (rect ? reg.rows : h), op.Progress());
}

} // namespace zim
