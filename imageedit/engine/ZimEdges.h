// Border copies shared by the 3 x 3 filters.
#pragma once

#include "imageedit/engine/ZimBufferView.h"
#include "imageedit/engine/ZimRegion.h"

#include <cstring>

namespace zim {

// Whole-image edges: for the interior rows, column 0 takes column 1 and
// column W - 1 takes column W - 2; then buffer row 0 takes row 1 and row
// H - 1 takes row H - 2 (whole rows). Corners so take their diagonal
// interior neighbour. The image is at least 3 x 3.
inline void CopyImageEdges(const ZimBufferView& out)
{
    const uint32_t w = out.width, h = out.height;
    for (uint32_t y = 1; y + 1 < h; ++y) {
        std::memcpy(out.Pixel(y, 0), out.Pixel(y, 1), 3);
        std::memcpy(out.Pixel(y, w - 1), out.Pixel(y, w - 2), 3);
    }
    std::memcpy(out.Row(0), out.Row(1), out.stride);
    std::memcpy(out.Row(h - 1), out.Row(h - 2), out.stride);
}

// Edges of a region (the image within a rectangle), in this order: if it
// touches the left border, column 0 takes column 1 in its rows; the right
// border likewise; if it touches the top, buffer row H - 1 takes row H - 2
// in its columns; the bottom likewise with rows 0 and 1.
inline void CopyRegionEdges(const ZimBufferView& out, const ZimRegion& edge)
{
    if (edge.IsEmpty())
        return;
    const uint32_t w = out.width, h = out.height;
    if (edge.left == 0)
        for (uint32_t r = edge.firstRow; r <= edge.lastRow; ++r)
            std::memcpy(out.Pixel(r, 0), out.Pixel(r, 1), 3);
    if (edge.right == w - 1)
        for (uint32_t r = edge.firstRow; r <= edge.lastRow; ++r)
            std::memcpy(out.Pixel(r, w - 1), out.Pixel(r, w - 2), 3);
    if (edge.lastRow == h - 1)
        std::memcpy(out.Pixel(h - 1, edge.left), out.Pixel(h - 2, edge.left),
                    size_t(edge.cols) * 3);
    if (edge.firstRow == 0)
        std::memcpy(out.Pixel(0, edge.left), out.Pixel(1, edge.left), size_t(edge.cols) * 3);
}

} // namespace zim
