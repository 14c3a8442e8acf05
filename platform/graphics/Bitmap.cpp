// Bitmap: pixel memory shared between copies, written in place or after a copy.
//
// Padding bytes are 0 when a bitmap is made; only a writer of scanline bytes
// changes them.
//
// Invariants:
//  1. The empty bitmap has no pixel memory and width, height and stride 0.
//  2. Otherwise the memory holds stride x height bytes, stride being width x
//     bytes per pixel rounded up to a multiple of 4; it starts at a 64-byte
//     boundary (QImage wants 4, vector loops like 64).
//  3. A palette bitmap has 1 to 2^bitCount palette entries and every stored
//     index is below their count.
//  4. Memory is written only while this bitmap is its sole holder.
#include "platform/graphics/Bitmap.h"

#include "platform/graphics/BitmapReadAccess.h"
#include "platform/tools/Assert.h"

#include <cstring>
#include <new>

namespace qk::graphics {

namespace {

constexpr std::align_val_t PIXEL_ALIGNMENT{64};

struct AlignedDelete {
    void operator()(uint8_t* p) const { ::operator delete[](p, PIXEL_ALIGNMENT); }
};

// Uninitialised pixel memory; null when it cannot be had.
std::shared_ptr<uint8_t[]> Allocate(size_t bytes)
{
    auto* p = static_cast<uint8_t*>(::operator new[](bytes, PIXEL_ALIGNMENT, std::nothrow));
    if (!p)
        return nullptr;
    try {
        return std::shared_ptr<uint8_t[]>(p, AlignedDelete());
    } catch (const std::bad_alloc&) {
        return nullptr; // the deleter has freed p
    }
}

// The bytes of a row: its pixels' bytes rounded up to a multiple of 4.
uint32_t RowStride(uint32_t width, uint32_t bytesPerPixel)
{
    return (width * bytesPerPixel + 3) & ~3u;
}

} // namespace

uint32_t Bitmap::BytesPerPixel() const
{
    return m_bitCount == 32 ? 4 : m_bitCount == 24 ? 3 : 1;
}

Bitmap Bitmap::Create(uint32_t width, uint32_t height, uint16_t bitCount, Fill fill)
{
    Bitmap bmp;
    if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE)
        return bmp;
    bmp.m_bitCount = bitCount;
    const uint32_t stride = RowStride(width, bmp.BytesPerPixel());
    const size_t bytes = size_t(stride) * height;
    bmp.m_pixels = Allocate(bytes);
    if (!bmp.m_pixels)
        return Bitmap();
    const uint32_t rowBytes = width * bmp.BytesPerPixel();
    if (fill == Fill::ZERO) {
        std::memset(bmp.m_pixels.get(), 0, bytes);
    } else if (rowBytes != stride) {
        for (uint32_t y = 0; y < height; ++y)
            std::memset(bmp.m_pixels.get() + size_t(y) * stride + rowBytes, 0, stride - rowBytes);
    }
    bmp.m_width = width;
    bmp.m_height = height;
    bmp.m_stride = stride;
    if (!bmp.HasPalette())
        bmp.CheckInvariants(); // a palette bitmap is whole once its palette is set
    return bmp;
}

Bitmap Bitmap::CreateTrueColor(uint32_t width, uint32_t height)
{
    return Create(width, height, 24);
}

Bitmap Bitmap::CreateTrueColorUninitialized(uint32_t width, uint32_t height)
{
    return Create(width, height, 24, Fill::PADDING_ONLY);
}

Bitmap Bitmap::CreateTrueColorAlpha(uint32_t width, uint32_t height)
{
    return Create(width, height, 32);
}

Bitmap Bitmap::CreatePalette(uint32_t width, uint32_t height, uint16_t bitCount,
                             std::vector<BitmapColor> palette)
{
    if (bitCount != 1 && bitCount != 4 && bitCount != 8)
        return Bitmap();
    if (palette.empty() || palette.size() > (size_t(1) << bitCount))
        return Bitmap();
    Bitmap bmp = Create(width, height, bitCount);
    if (!bmp.IsEmpty())
        bmp.m_palette = std::move(palette);
    bmp.CheckInvariants();
    return bmp;
}

BitmapColor Bitmap::GetPixel(uint32_t y, uint32_t x) const
{
    if (x >= m_width || y >= m_height)
        return HasPalette() ? BitmapColor(uint8_t(0)) : BitmapColor();
    const uint8_t* p = GetScanline(y) + size_t(x) * BytesPerPixel();
    if (HasPalette()) {
        QK_ASSERT(*p < m_palette.size(), "Bitmap::GetPixel",
                  "indices stay below the palette size (3)");
        return BitmapColor(*p);
    }
    return BitmapColor(p[2], p[1], p[0]);
}

bool Bitmap::SetPixel(uint32_t y, uint32_t x, const BitmapColor& value)
{
    if (x >= m_width || y >= m_height || value.IsIndex() != HasPalette())
        return false;
    if (HasPalette() && value.GetIndex() >= m_palette.size())
        return false;
    uint8_t* line = GetScanline(y);
    if (!line)
        return false;
    uint8_t* p = line + size_t(x) * BytesPerPixel();
    if (HasPalette()) {
        *p = value.GetIndex();
        return true;
    }
    p[0] = value.GetBlue();
    p[1] = value.GetGreen();
    p[2] = value.GetRed();
    if (HasAlpha())
        p[3] = 255;
    return true;
}

const uint8_t* Bitmap::GetScanline(uint32_t y) const
{
    if (y >= m_height)
        return nullptr;
    return m_pixels.get() + size_t(y) * m_stride;
}

uint8_t* Bitmap::GetScanline(uint32_t y)
{
    if (y >= m_height || !Unshare())
        return nullptr;
    return m_pixels.get() + size_t(y) * m_stride;
}

bool Bitmap::Unshare()
{
    if (!IsShared())
        return true;
    const size_t bytes = size_t(m_stride) * m_height;
    std::shared_ptr<uint8_t[]> own = Allocate(bytes);
    if (!own)
        return false;
    std::memcpy(own.get(), m_pixels.get(), bytes);
    m_pixels = std::move(own);
    QK_ASSERT(!IsShared(), "Bitmap::Unshare", "a bitmap writes only memory it holds alone (4)");
    CheckInvariants();
    return true;
}

void Bitmap::CheckInvariants() const
{
#ifdef QK_ENABLE_ASSERTS
    if (IsEmpty()) {
        QK_ASSERT(m_width == 0 && m_height == 0 && m_stride == 0 && m_palette.empty(), "Bitmap",
                  "the empty bitmap has no pixels and no sizes (1)");
        return;
    }
    QK_ASSERT(m_width > 0 && m_height > 0 && m_stride == RowStride(m_width, BytesPerPixel()),
              "Bitmap", "rows are width x bytes per pixel rounded up to 4 (2)");
    QK_ASSERT(reinterpret_cast<uintptr_t>(m_pixels.get()) % 64 == 0, "Bitmap",
              "pixel memory starts at a 64-byte boundary (2)");
    QK_ASSERT(!HasPalette() ||
                  (!m_palette.empty() && m_palette.size() <= (size_t(1) << m_bitCount)),
              "Bitmap", "a palette bitmap has 1 to 2^bitCount entries (3)");
    QK_ASSERT(HasPalette() || m_palette.empty(), "Bitmap",
              "only a palette bitmap has a palette (3)");
#endif
}

std::unique_ptr<BitmapReadAccess> Bitmap::AcquireReadAccess() const
{
    if (IsEmpty())
        return nullptr;
    return std::make_unique<BitmapReadAccess>(*this);
}

bool Bitmap::operator==(const Bitmap& other) const
{
    if (m_width != other.m_width || m_height != other.m_height || m_bitCount != other.m_bitCount ||
        m_palette != other.m_palette)
        return false;
    if (m_pixels == other.m_pixels)
        return true;
    const size_t rowBytes = size_t(m_width) * BytesPerPixel();
    for (uint32_t y = 0; y < m_height; ++y)
        if (std::memcmp(GetScanline(y), other.GetScanline(y), rowBytes) != 0)
            return false;
    return true;
}

} // namespace qk::graphics
