// The luminance of three neighbouring buffer rows of a picture, for the 3 x 3
// filters that look at luminance only (relief, charcoal): each row's
// luminance is computed once, as the walk moves down the buffer rows.
#pragma once

#include "imageedit/engine/ZimBufferView.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zim {

class ZimLuminanceWindow {
public:
    // Writes the luminance of `pixels` pixels of a buffer row, a byte each.
    using RowFn = void (*)(const uint8_t* src, uint8_t* lum, size_t pixels);

    // Y = (28 B + 151 G + 77 R) >> 8 of every pixel.
    static void Luminance(const uint8_t* src, uint8_t* lum, size_t pixels);
    // The first (blue) byte of every pixel, where a stage has left a luminance.
    static void FirstBytes(const uint8_t* src, uint8_t* lum, size_t pixels);

    // Rows of `width` pixels; Allocate must succeed before Start.
    ZimLuminanceWindow(uint32_t width, RowFn rowFn) : m_width(width), m_rowFn(rowFn) {}
    // False when memory runs out.
    bool Allocate();

    // The window around buffer row y (1 <= y <= height - 2) of `in`, a
    // buffer of the window's width.
    void Start(const ZimBufferView& in, uint32_t y);
    // The window around the row below (y - 1 >= 1).
    void MoveDown();

    [[nodiscard]] const uint8_t* Below() const { return m_rows[m_below]; } // buffer row y - 1
    [[nodiscard]] const uint8_t* Row() const { return m_rows[(m_below + 1) % 3]; }
    [[nodiscard]] const uint8_t* Above() const { return m_rows[(m_below + 2) % 3]; } // y + 1

private:
    void Compute(uint32_t bufferRow, uint32_t slot)
    {
        m_rowFn(m_in.Row(bufferRow), m_rows[slot], m_in.width);
    }

    uint32_t m_width;
    ZimBufferView m_in;
    RowFn m_rowFn;
    std::vector<uint8_t> m_memory; // three rows of width bytes
    uint8_t* m_rows[3] = {};
    uint32_t m_below = 0; // slot of buffer row y - 1; the next two slots hold y, y + 1
    uint32_t m_y = 0;
};

} // namespace zim
