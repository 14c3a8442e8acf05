// A borrowed view of an image working buffer: blue, green, red bytes, rows
// padded to a multiple of 4 bytes, buffer row 0 the bottom row of the image.
//
// The memory is a platform bitmap's, top row first, so that the picture goes
// to the screen without a copy: buffer row r lies at memory row height - 1 - r.
#pragma once

#include "platform/tools/Assert.h"

#include <cstddef>
#include <cstdint>

namespace zim {

struct ZimBufferView {
    uint8_t* data = nullptr; // first byte of the memory: the image's top row
    uint32_t width = 0;      // pixels
    uint32_t height = 0;     // rows
    uint32_t stride = 0;     // bytes per row, a multiple of 4

    [[nodiscard]] bool IsValid() const { return data != nullptr; }
    [[nodiscard]] uint8_t* Row(uint32_t bufferRow) const
    {
        QK_ASSERT(bufferRow < height, "ZimBufferView::Row", "buffer rows lie within the image");
        return data + size_t(height - 1 - bufferRow) * stride;
    }
    [[nodiscard]] uint8_t* Pixel(uint32_t bufferRow, uint32_t column) const
    {
        return Row(bufferRow) + size_t(column) * 3;
    }
    // The whole buffer, every row with its padding: stride x height bytes from data.
    [[nodiscard]] size_t Bytes() const { return size_t(stride) * height; }
};

// Row stride of a working buffer: 3 x width rounded up to a multiple of 4.
constexpr uint64_t ZimStride(uint64_t width)
{
    return (3 * width + 3) & ~uint64_t(3);
}
static_assert(ZimStride(1) == 4 && ZimStride(2) == 8 && ZimStride(3) == 12 && ZimStride(4) == 12 &&
              ZimStride(5) == 16);

} // namespace zim
