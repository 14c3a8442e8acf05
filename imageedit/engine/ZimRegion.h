// The part of the image a rectangle operation works on, in buffer terms.
#pragma once

#include "imageedit/engine/ZimPlatformTypes.h"

#include <cstdint>

namespace zim {

struct ZimRegion {
    uint32_t left = 0;     // first column
    uint32_t right = 0;    // last column
    uint32_t firstRow = 0; // buffer row of the region's bottom image row
    uint32_t lastRow = 0;  // buffer row of its top image row
    uint32_t cols = 0;
    uint32_t rows = 0; // 0: empty region
    // The same region in image coordinates (top-down); empty when rows is 0.
    Rectangle rect;

    [[nodiscard]] bool IsEmpty() const { return rows == 0 || cols == 0; }

    // rect intersected with the image (0, 0, width - 1, height - 1).
    static ZimRegion Of(const Rectangle& rect, uint32_t width, uint32_t height);
    // rect intersected with the image less its outermost rows and columns.
    static ZimRegion Inner(const Rectangle& rect, uint32_t width, uint32_t height);
    // The rectangle of the whole image.
    static Rectangle ImageRect(uint32_t width, uint32_t height);
    // The rows of rect as it was given (not clipped), for a progress range:
    // its height, at most 2^31 - 1.
    static uint32_t GivenRows(const Rectangle& rect);
};

} // namespace zim
