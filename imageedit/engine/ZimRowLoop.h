// Row-by-row walks over the working buffers shared by the operations, each
// reporting progress after every row it finishes.
#pragma once

#include "imageedit/engine/ZimBufferView.h"
#include "imageedit/engine/ZimOpFrame.h"
#include "imageedit/engine/ZimRegion.h"

#include <cstdint>

namespace zim {

// fn(src, dst) for every pixel of `cols` columns from `left` in buffer rows
// firstRow .. firstRow + rows - 1; after the i-th row, RowState(i, base + i).
template <class Fn>
void MapPixels(const ZimBufferView& in, const ZimBufferView& out, uint32_t firstRow, uint32_t rows,
               uint32_t left, uint32_t cols, ZimOpFrame& op, uint32_t base, Fn&& fn)
{
    for (uint32_t i = 0; i < rows; ++i) {
        const uint8_t* s = in.Pixel(firstRow + i, left);
        uint8_t* d = out.Pixel(firstRow + i, left);
        for (uint32_t x = 0; x < cols; ++x, s += 3, d += 3)
            fn(s, d);
        op.RowState(i, base + i);
    }
}

// MapPixels over the whole image.
template <class Fn>
void MapImagePixels(const ZimBufferView& in, const ZimBufferView& out, ZimOpFrame& op,
                    uint32_t base, Fn&& fn)
{
    MapPixels(in, out, 0, in.height, 0, in.width, op, base, fn);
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
        const uint8_t* s = in.Pixel(reg.firstRow + i, reg.left);
        for (uint32_t x = 0; x < reg.cols; ++x, s += 3)
            fn(s);
        op.RowState(i, i + 1);
    }
}

// fn(y, x) for every interior pixel of a width x height image (buffer rows
// and columns 1 .. n - 2), the 3 x 3 neighbourhood filters' whole-image
// walk; after buffer row y, RowState(y, base + y).
template <class Fn>
void ForInteriorPixels(uint32_t width, uint32_t height, ZimOpFrame& op, uint32_t base, Fn&& fn)
{
    for (uint32_t y = 1; y + 1 < height; ++y) {
        for (uint32_t x = 1; x + 1 < width; ++x)
            fn(y, x);
        op.RowState(y, base + y);
    }
}

// fn(y, x) for every pixel of a region (as ZimRegion::Inner gives it);
// after its i-th row, RowState(i, base + i).
template <class Fn>
void ForRegionPixels(const ZimRegion& reg, ZimOpFrame& op, uint32_t base, Fn&& fn)
{
    for (uint32_t i = 0; i < reg.rows; ++i) {
        const uint32_t y = reg.firstRow + i;
        for (uint32_t x = reg.left; x <= reg.right; ++x)
            fn(y, x);
        op.RowState(i, base + i);
    }
}

} // namespace zim
