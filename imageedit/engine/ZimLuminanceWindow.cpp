// Luminance rows of the 3 x 3 luminance filters.
//
// Invariant: after Start(y) or a MoveDown to y, slot m_below holds the
// luminance of buffer row y - 1 and the two slots after it (mod 3) rows y and
// y + 1. Moving down reuses two rows and computes only the new lower one.
#include "imageedit/engine/ZimLuminanceWindow.h"

#include "imageedit/engine/ZimPixel.h"
#include "imageedit/engine/ZimRowKernel.h"

#include <new>

namespace zim {

namespace {

// The row kernels stay local to this file: a multiversioned function called
// from other files is named differently by GCC and clang, so the members
// below are plain functions that call them.
ZIM_ROW_KERNEL void LuminanceRow(const uint8_t* __restrict src, uint8_t* __restrict lum,
                                 size_t pixels)
{
    for (size_t x = 0; x < pixels; ++x, src += 3)
        lum[x] = zim::Luminance(src);
}

ZIM_ROW_KERNEL void FirstBytesRow(const uint8_t* __restrict src, uint8_t* __restrict lum,
                                  size_t pixels)
{
    for (size_t x = 0; x < pixels; ++x)
        lum[x] = src[3 * x];
}

} // namespace

void ZimLuminanceWindow::Luminance(const uint8_t* src, uint8_t* lum, size_t pixels)
{
    LuminanceRow(src, lum, pixels);
}

void ZimLuminanceWindow::FirstBytes(const uint8_t* src, uint8_t* lum, size_t pixels)
{
    FirstBytesRow(src, lum, pixels);
}

bool ZimLuminanceWindow::Allocate()
{
    try {
        m_memory.resize(3 * size_t(m_width));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (uint32_t i = 0; i < 3; ++i)
        m_rows[i] = m_memory.data() + i * size_t(m_width);
    return true;
}

void ZimLuminanceWindow::Start(const ZimBufferView& in, uint32_t y)
{
    QK_ASSERT(y >= 1 && y + 1 < in.height && in.width == m_width && m_rows[0],
              "ZimLuminanceWindow::Start", "the window lies inside the picture and has its rows");
    m_in = in;
    m_y = y;
    m_below = 0;
    Compute(y - 1, 0);
    Compute(y, 1);
    Compute(y + 1, 2);
}

void ZimLuminanceWindow::MoveDown()
{
    QK_ASSERT(m_y >= 2, "ZimLuminanceWindow::MoveDown", "the new window lies inside the picture");
    --m_y;
    // The old upper row (y + 1) is no longer needed: its slot takes y - 2.
    m_below = (m_below + 2) % 3;
    Compute(m_y - 1, m_below);
}

} // namespace zim
