// Row-by-row walks over the working buffers shared by the operations, each
// reporting progress after every row it finishes.
#pragma once

#include "imageedit/engine/ZimBufferView.h"
#include "imageedit/engine/ZimOpFrame.h"
#include "imageedit/engine/ZimRegion.h"
#include "imageedit/engine/ZimRowKernel.h"

#include <cstdint>
#include <cstring>

namespace zim {

// The copy a rectangle path starts with: every byte of out outside the
// region (padding included) takes its input value, so that each byte of the
// output is written once, the region's by the operation. An empty region
// copies everything.
inline void CopyOutsideRegion(const ZimBufferView& in, const ZimBufferView& out,
                              const ZimRegion& reg)
{
    if (reg.IsEmpty()) {
        std::memcpy(out.data, in.data, in.Bytes());
        return;
    }
    // Memory runs top row first: the rows above the region, then the
    // region's rows, then the rows below it.
    const size_t above = size_t(in.height - 1 - reg.lastRow) * in.stride;
    const size_t regionEnd = size_t(in.height - reg.firstRow) * in.stride;
    std::memcpy(out.data, in.data, above);
    std::memcpy(out.data + regionEnd, in.data + regionEnd, in.Bytes() - regionEnd);
    const size_t left = size_t(reg.left) * 3;
    const size_t right = size_t(reg.right + 1) * 3;
    for (uint32_t r = reg.firstRow; r <= reg.lastRow; ++r) {
        std::memcpy(out.Row(r), in.Row(r), left);
        std::memcpy(out.Row(r) + right, in.Row(r) + right, in.stride - right);
    }
}

// rowFn(src, dst, cols) for `cols` columns from `left` in buffer rows
// firstRow .. firstRow + rows - 1, each row computed from its own input row
// alone; after the i-th row done, RowState(i, base + i). The rows are walked
// in memory order, the image's top row first: the processor's prefetchers
// follow rising addresses, and a buffer row r lies below row r + 1.
template <class RowFn>
void MapRows(const ZimBufferView& in, const ZimBufferView& out, uint32_t firstRow, uint32_t rows,
             uint32_t left, uint32_t cols, ZimOpFrame& op, uint32_t base, RowFn&& rowFn)
{
    for (uint32_t i = 0; i < rows; ++i) {
        const uint32_t r = firstRow + rows - 1 - i;
        rowFn(in.Pixel(r, left), out.Pixel(r, left), size_t(cols));
        op.RowState(i, base + i);
    }
}

// fn(src, dst) for every pixel, as MapRows walks them.
template <class Fn>
void MapPixels(const ZimBufferView& in, const ZimBufferView& out, uint32_t firstRow, uint32_t rows,
               uint32_t left, uint32_t cols, ZimOpFrame& op, uint32_t base, Fn&& fn)
{
    MapRows(in, out, firstRow, rows, left, cols, op, base,
            [&](const uint8_t* s, uint8_t* d, size_t n) { ForRowPixels(s, d, n, fn); });
}

// MapPixels over a region.
template <class Fn>
void MapRegionPixels(const ZimBufferView& in, const ZimBufferView& out, const ZimRegion& reg,
                     ZimOpFrame& op, uint32_t base, Fn&& fn)
{
    MapPixels(in, out, reg.firstRow, reg.rows, reg.left, reg.cols, op, base, fn);
}

// fn(src) for every pixel of a region, read only; after its i-th row,
// RowState(i, i + 1).
template <class Fn>
void ScanRegionPixels(const ZimBufferView& in, const ZimRegion& reg, ZimOpFrame& op, Fn&& fn)
{
    for (uint32_t i = 0; i < reg.rows; ++i) {
        const uint8_t* s = in.Pixel(reg.lastRow - i, reg.left); // memory order, as MapRows
        for (uint32_t x = 0; x < reg.cols; ++x, s += 3)
            fn(s);
        op.RowState(i, i + 1);
    }
}

// fn(y) for the interior buffer rows y = 1 .. height - 2 of an image, the
// 3 x 3 filters' whole-image walk, in memory order (as MapRows); after the
// k-th row done (k from 1), RowState(k, base + k).
template <class Fn> void ForInteriorRows(uint32_t height, ZimOpFrame& op, uint32_t base, Fn&& fn)
{
    for (uint32_t k = 1; k + 1 < height; ++k) {
        fn(height - 1 - k);
        op.RowState(k, base + k);
    }
}

// fn(y) for every buffer row y of a region (as ZimRegion::Inner gives it),
// in memory order; after the i-th row done, RowState(i, base + i).
template <class Fn> void ForRegionRows(const ZimRegion& reg, ZimOpFrame& op, uint32_t base, Fn&& fn)
{
    for (uint32_t i = 0; i < reg.rows; ++i) {
        fn(reg.lastRow - i);
        op.RowState(i, base + i);
    }
}

} // namespace zim
