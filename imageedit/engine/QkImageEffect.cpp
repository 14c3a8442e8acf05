// Artistic effects: tiles, mosaic, charcoal drawing and pop art.
//
// Cells are laid from the bottom-left corner of their area (its first buffer
// row and first column); the last row and column of cells take what is left
// and may be smaller. Mosaic and charcoal on the whole image run two stages
// (the second begun with flag 0); the rest run one.
#include "imageedit/engine/QkImage.h"

#include "imageedit/engine/ZimEdges.h"
#include "imageedit/engine/ZimLuminanceWindow.h"
#include "imageedit/engine/ZimOpFrame.h"
#include "imageedit/engine/ZimPixel.h"
#include "imageedit/engine/ZimPopularity.h"
#include "imageedit/engine/ZimRandom.h"
#include "imageedit/engine/ZimRegion.h"
#include "imageedit/engine/ZimRowKernel.h"
#include "imageedit/engine/ZimRowLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace zim {

namespace {

constexpr uint16_t TEXT_TILES = 30055;
constexpr uint16_t TEXT_CHARCOAL = 30062;
constexpr uint16_t TEXT_MOSAIC = 30066;
constexpr uint16_t TEXT_POPART = 30067;

constexpr int16_t MOSAIC_WHOLE_KERNEL[9] = {-1, -1, -1, -1, 13, -1, -1, -1, -1};
constexpr int16_t MOSAIC_WHOLE_DIVISOR = 5;
constexpr int16_t MOSAIC_RECT_KERNEL[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
constexpr int16_t MOSAIC_RECT_DIVISOR = 1;

// A cell of 0 (or less) in either direction has no pixels to average.
bool CellOk(const Size& cell)
{
    return cell.width >= 1 && cell.height >= 1;
}

// Adds a row of bytes to the running sums of their columns.
ZIM_ROW_KERNEL void AddToColumns(const uint8_t* __restrict row, uint32_t* __restrict sums, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        sums[i] += row[i];
}

// Fills every cell of the area (reg) of out with the mean of its input
// pixels; false when memory runs out. Progress: after the first row c of
// each row of cells, c + 1 when c % 4 == 0.
bool Tile(const ZimBufferView& in, const ZimBufferView& out, const ZimRegion& reg, const Size& cell,
          ZimOpFrame& op)
{
    // A cell larger than the area is the whole area.
    const auto side = [](long v) { return uint32_t(std::min<long>(v, UINT32_MAX)); };
    const uint32_t cw = side(cell.width), ch = side(cell.height);
    // A row of cells is summed down its columns first, whole rows at a time
    // in vector registers; each cell then adds up its own columns. A column
    // sum stays below 2^32: at most MAX_SIDE rows of 255.
    std::vector<uint32_t> columns;
    try {
        columns.resize(3 * size_t(reg.cols));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (uint32_t c = 0; c < reg.rows; c += std::min(ch, reg.rows - c)) {
        const uint32_t rows = std::min(ch, reg.rows - c);
        const uint32_t firstRow = reg.firstRow + c;
        std::fill(columns.begin(), columns.end(), 0u);
        for (uint32_t r = rows; r-- > 0;) // memory order, as MapRows
            AddToColumns(in.Pixel(firstRow + r, reg.left), columns.data(), columns.size());
        // The first output row of this row of cells gets every cell's mean;
        // the other rows are copies of it.
        uint8_t* first = out.Pixel(firstRow, reg.left);
        for (uint32_t cx = 0; cx < reg.cols; cx += std::min(cw, reg.cols - cx)) {
            const uint32_t cols = std::min(cw, reg.cols - cx);
            const uint32_t* s = columns.data() + size_t(cx) * 3;
            uint64_t sum[3] = {0, 0, 0};
            for (uint32_t x = 0; x < cols; ++x, s += 3) {
                sum[0] += s[0];
                sum[1] += s[1];
                sum[2] += s[2];
            }
            const uint64_t n = uint64_t(rows) * cols;
            const uint8_t mean[3] = {uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n)};
            uint8_t* d = first + size_t(cx) * 3;
            for (uint32_t x = 0; x < cols; ++x, d += 3)
                std::memcpy(d, mean, 3);
        }
        for (uint32_t r = 1; r < rows; ++r)
            std::memcpy(out.Pixel(firstRow + r, reg.left), first, size_t(reg.cols) * 3);
        op.RowState(c, c + 1);
    }
    return true;
}

ZimRegion WholeRegion(uint32_t w, uint32_t h)
{
    return ZimRegion::Of(ZimRegion::ImageRect(w, h), w, h);
}

// Charcoal's first stage for one row: the luminance in the first byte of
// each pixel, 0 in the other two.
ZIM_ROW_KERNEL void LuminanceFirstRow(const uint8_t* s, uint8_t* d, size_t n)
{
    ForRowPixels(s, d, n, [](const uint8_t* p, uint8_t* q) {
        q[0] = Luminance(p);
        q[1] = q[2] = 0;
    });
}

// Inverted Sobel magnitude of columns first .. last - 1 of one row, from the
// luminance of buffer rows y - 1 (a), y (b) and y + 1 (c). The square root is
// the IEEE double one, the same in every vector lane.
ZIM_ROW_KERNEL void CharcoalRow(const uint8_t* __restrict a, const uint8_t* __restrict b,
                                const uint8_t* __restrict c, uint8_t* __restrict out, size_t first,
                                size_t last)
{
    for (size_t x = first; x < last; ++x) {
        const int gx = (a[x + 1] + 2 * b[x + 1] + c[x + 1]) - (a[x - 1] + 2 * b[x - 1] + c[x - 1]);
        const int gy = (a[x - 1] + 2 * a[x] + a[x + 1]) - (c[x - 1] + 2 * c[x] + c[x + 1]);
        const double m = std::min(std::trunc(std::sqrt(double(gx * gx + gy * gy))), 255.0);
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = uint8_t(255 - int(m));
    }
}

} // namespace

// ---------------------------------------------------------------- Pixellize

bool QkImage::Pixellize(const Size& cell, ZimViewFrame* frame)
{
    if (!CellOk(cell) || !BeginProcessing(1))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    ZimOpFrame op(frame, TEXT_TILES, 2 * in.height);
    if (!Tile(in, out, WholeRegion(in.width, in.height), cell, op))
        return false;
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
    CopyOutsideRegion(in, out, reg);
    if (!Tile(in, out, reg, cell, op))
        return false;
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
    if (w < 3 || h < 3 || !CellOk(cell))
        return false;
    if (!BeginProcessing(1))
        return false;
    ZimOpFrame op(frame, TEXT_MOSAIC, 3 * h);
    if (!Tile(InBuffer(), OutBuffer(), WholeRegion(w, h), cell, op))
        return false;
    EndProcessing();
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
    CopyOutsideRegion(in, out, reg);
    if (!Tile(in, out, reg, cell, op))
        return false;
    EndProcessing();
    if (!BeginProcessing(0))
        return false;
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
    ZimLuminanceWindow lum(w, ZimLuminanceWindow::FirstBytes);
    if (!lum.Allocate() || !BeginProcessing(1))
        return false;
    ZimOpFrame op(frame, TEXT_CHARCOAL, 3 * h);
    {
        // Stage 1: the luminance goes to the first (blue) byte of each pixel;
        // the other two are 0, so that the stage's output is fully defined
        // even when the second stage is refused. Rows in memory order.
        const ZimBufferView in = InBuffer();
        const ZimBufferView out = OutBuffer();
        for (uint32_t i = 0; i < h; ++i) {
            LuminanceFirstRow(in.Row(h - 1 - i), out.Row(h - 1 - i), w);
            op.State(i + 1);
        }
    }
    EndProcessing();
    if (!BeginProcessing(0))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    // Interior rows in memory order; the k-th gives the state h + k.
    for (uint32_t k = 1; k + 1 < h; ++k) {
        const uint32_t y = h - 1 - k;
        if (k == 1)
            lum.Start(in, y);
        else
            lum.MoveDown();
        CharcoalRow(lum.Below(), lum.Row(), lum.Above(), out.Row(y), 1, w - 1);
        op.RowState(k, h + k);
    }
    CopyImageEdges(out);
    EndProcessing();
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
    ZimLuminanceWindow lum(w, ZimLuminanceWindow::Luminance);
    if (!lum.Allocate() || !BeginProcessing(1))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    const ZimRegion reg = ZimRegion::Inner(rect, w, h);
    ZimOpFrame op(frame, TEXT_CHARCOAL, h + reg.rows);
    CopyOutsideRegion(in, out, reg);
    for (uint32_t i = 0; i < reg.rows; ++i) {
        const uint32_t y = reg.lastRow - i; // memory order
        if (i == 0)
            lum.Start(in, y);
        else
            lum.MoveDown();
        CharcoalRow(lum.Below(), lum.Row(), lum.Above(), out.Row(y), reg.left, reg.right + 1);
        op.RowState(i, 1 + i);
    }
    CopyRegionEdges(out, ZimRegion::Of(rect, w, h));
    EndProcessing();
    return CreateOutBitmap(256, reg.rows, op.Progress());
}

// ---------------------------------------------------------------- Popart

bool QkImage::Popart(const Rectangle& rect, ZimViewFrame* frame)
{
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
    ZimOpFrame op(frame, TEXT_POPART, rect ? h + 2 * reg.rows : 3 * h);
    if (rect)
        CopyOutsideRegion(in, out, reg);

    ScanRegionPixels(in, reg, op, [&](const uint8_t* s) { pop->Count(s); });
    pop->ChooseEntries();
    pop->MapBins();

    ZimRandom rnd(ZimRandom::TimeSeed());
    auto randomBin = [&rnd] {
        const float q = float(rnd.Next()) / 32767.0f * 511.0f;
        return uint32_t(q);
    };
    bool used[ENTRIES] = {};
    for (uint32_t b = 0; b < ZimPopularity::BINS; ++b) {
        const uint32_t q = randomBin();
        const uint16_t mb = pop->MapOf(b), mq = pop->MapOf(q);
        pop->SetMap(b, mq);
        pop->SetMap(q, mb);
        used[pop->MapOf(b)] = true;
        used[pop->MapOf(q)] = true;
    }
    for (uint16_t i = 0; i < ENTRIES; ++i)
        if (!used[i])
            pop->SetMap(randomBin(), i);

    MapRegionPixels(in, out, reg, op, base,
                    [&](const uint8_t* s, uint8_t* d) { pop->MapPixel(s, d); });
    EndProcessing();
    if (!rect) {
        ZimPalette& pal = GetPalette();
        pal.count = ENTRIES;
        for (uint32_t i = 0; i < ENTRIES; ++i)
            pal.entries[i] = pop->Entries()[i];
    }
    return CreateOutBitmap(256, 2 * (rect ? reg.rows : h), op.Progress());
}

} // namespace zim
