// Neighbourhood filters: the 3 x 3 integer convolution with smoothing and
// sharpening, the relief shading and the median filter.
//
// The neighbourhood of buffer row y spans rows y - 1 (the image row below)
// to y + 1 (the row above). Whole-image paths compute the interior and then
// copy it onto the outermost rows and columns; rectangle paths compute only
// the inner rectangle within the given one and leave the image border alone.
#include "imageedit/engine/QkImage.h"

#include "imageedit/engine/ZimEdges.h"
#include "imageedit/engine/ZimEventQueue.h"
#include "imageedit/engine/ZimLuminanceWindow.h"
#include "imageedit/engine/ZimOpFrame.h"
#include "imageedit/engine/ZimPixel.h"
#include "imageedit/engine/ZimRegion.h"
#include "imageedit/engine/ZimRowKernel.h"
#include "imageedit/engine/ZimRowLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zim {

namespace {

constexpr uint16_t TEXT_SMOOTH = 30060;
constexpr uint16_t TEXT_SHARPEN = 30061;
constexpr uint16_t TEXT_EMBOSS = 30063;
constexpr uint16_t TEXT_NOISE = 30065;

constexpr int16_t SMOOTH_KERNEL[9] = {1, 2, 1, 2, 5, 2, 1, 2, 1};
constexpr int16_t SMOOTH_DIVISOR = 17;

// The rows around buffer row y, as byte arrays: channel k of column x is
// byte 3x + k, so its neighbours in the row lie 3 bytes to either side.
struct Neighbourhood {
    const uint8_t* below; // buffer row y - 1
    const uint8_t* row;   // buffer row y
    const uint8_t* above; // buffer row y + 1

    Neighbourhood(const ZimBufferView& in, uint32_t y)
        : below(in.Row(y - 1)), row(in.Row(y)), above(in.Row(y + 1))
    {
    }
};

// The convolution's integer division s / divisor, truncating toward zero,
// done as a multiplication in double precision so that it runs in vector
// registers. It is exact: |s| < 2^27 (255 x 9 x 2^15), so s x (1 / divisor)
// is off the true quotient by less than 2^-24, while a quotient that is not
// a whole number lies at least 1 / |divisor| >= 2^-15 from one. The nudge of
// 2^-20 away from zero lifts a whole quotient that the rounding left just
// below itself, and moves no other across a whole number.
struct Divider {
    explicit Divider(int divisor) : reciprocal(1.0 / divisor) {}
    int operator()(int s) const
    {
        const double q = double(s) * reciprocal;
        return int(q + std::copysign(NUDGE, q));
    }
    static constexpr double NUDGE = 1.0 / (1 << 20);
    double reciprocal;
};

// Channel bytes first .. last - 1 of one output row of the convolution
// (first >= 3, last <= the row's bytes - 3).
ZIM_ROW_KERNEL void ConvolveRow(Neighbourhood n, uint8_t* __restrict out, size_t first, size_t last,
                                const int16_t* kernel, Divider divide, int offset)
{
    int k[9];
    for (int i = 0; i < 9; ++i)
        k[i] = kernel[i];
    for (size_t j = first; j < last; ++j) {
        const int s = k[0] * n.below[j - 3] + k[1] * n.below[j] + k[2] * n.below[j + 3] +
                      k[3] * n.row[j - 3] + k[4] * n.row[j] + k[5] * n.row[j + 3] +
                      k[6] * n.above[j - 3] + k[7] * n.above[j] + k[8] * n.above[j + 3];
        const int v = divide(s) + offset;
        out[j] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
}

inline uint8_t Min(uint8_t a, uint8_t b)
{
    return a < b ? a : b;
}
inline uint8_t Max(uint8_t a, uint8_t b)
{
    return a < b ? b : a;
}
// The middle one of three.
inline uint8_t Mid(uint8_t a, uint8_t b, uint8_t c)
{
    return Max(Min(a, b), Min(Max(a, b), c));
}

// Channel bytes first .. last - 1 of one output row of the median filter
// (first >= 3, last <= the row's bytes - 3). The median of nine values by
// minimum and maximum alone, so that a row runs in vector registers without
// a branch: with each column of three sorted (low <= mid <= high), the
// median is the middle of the largest low, the middle mid and the smallest
// high.
ZIM_ROW_KERNEL void MedianRow(Neighbourhood n, uint8_t* __restrict out, size_t first, size_t last)
{
    for (size_t j = first; j < last; ++j) {
        uint8_t low[3], mid[3], high[3];
        for (int c = 0; c < 3; ++c) {
            const size_t i = j + 3 * size_t(c) - 3;
            const uint8_t a = n.below[i], b = n.row[i], d = n.above[i];
            low[c] = Min(Min(a, b), d);
            high[c] = Max(Max(a, b), d);
            mid[c] = Mid(a, b, d);
        }
        out[j] = Mid(Max(Max(low[0], low[1]), low[2]), Mid(mid[0], mid[1], mid[2]),
                     Min(Min(high[0], high[1]), high[2]));
    }
}

// The light of the relief and the surface normal's fixed part.
struct ReliefLight {
    int lx = 0, ly = 0;    // light vector, x and y
    int nz2 = 0;           // Nz x Nz
    int nzlz = 0;          // Nz x Lz
    uint8_t flatShade = 0; // Lz clamped: the shade of a flat neighbourhood
};

// Shades of columns first .. last - 1 of one row from the luminance of its
// neighbourhood. The sums are integers and the shade's division and square
// root are the IEEE double operations, so vector lanes give the same bytes as
// one pixel at a time; a negative dot product gives a negative quotient,
// which the clamp turns into the shade 0.
ZIM_ROW_KERNEL void ReliefRow(const uint8_t* __restrict below, const uint8_t* __restrict row,
                              const uint8_t* __restrict above, uint8_t* __restrict out,
                              size_t first, size_t last, ReliefLight l)
{
    for (size_t x = first; x < last; ++x) {
        const int left = below[x - 1] + row[x - 1] + above[x - 1];
        const int right = below[x + 1] + row[x + 1] + above[x + 1];
        const int up = above[x - 1] + above[x] + above[x + 1];
        const int down = below[x - 1] + below[x] + below[x + 1];
        const int nx = left - right, ny = up - down;
        const int d = nx * l.lx + ny * l.ly + l.nzlz;
        double v = double(d) / std::sqrt(double(nx * nx + ny * ny + l.nz2) + 0.00001);
        v = v > 0.0 ? v : 0.0;
        v = v < 255.0 ? v : 255.0;
        const uint8_t shade = (nx == 0 && ny == 0) ? l.flatShade : uint8_t(int(v));
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = shade;
    }
}

void ReliefRow(const ZimLuminanceWindow& lum, uint8_t* out, uint32_t first, uint32_t last,
               const ReliefLight& l)
{
    ReliefRow(lum.Below(), lum.Row(), lum.Above(), out, first, last, l);
}

} // namespace

// ---------------------------------------------------------------- Convolute3

bool QkImage::Convolute3(const int16_t* kernel, int16_t divisor, uint8_t offset, uint32_t base,
                         ZimOpFrame& op)
{
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    if (!in.IsValid() || !out.IsValid() || in.width < 3 || in.height < 3 || divisor == 0)
        return false;
    const Divider divide(divisor);
    ForInteriorRows(in.height, op, base, [&](uint32_t y) {
        ConvolveRow(Neighbourhood(in, y), out.Row(y), 3, 3 * size_t(in.width - 1), kernel, divide,
                    offset);
    });
    CopyImageEdges(out);
    return true;
}

bool QkImage::Convolute3(const int16_t* kernel, int16_t divisor, uint8_t offset,
                         const Rectangle& rect, uint32_t base, ZimOpFrame& op)
{
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    if (!in.IsValid() || !out.IsValid() || in.width < 3 || in.height < 3 || divisor == 0)
        return false;
    const ZimRegion reg = ZimRegion::Inner(rect, in.width, in.height);
    CopyOutsideRegion(in, out, reg);
    const Divider divide(divisor);
    ForRegionRows(reg, op, base, [&](uint32_t y) {
        ConvolveRow(Neighbourhood(in, y), out.Row(y), 3 * size_t(reg.left),
                    3 * size_t(reg.right + 1), kernel, divide, offset);
    });
    return true;
}

namespace {

// Smoothing and sharpening: whole image (pattern E) or rectangle (pattern D).
template <class ConvWhole, class ConvRect>
bool RunConvolution(QkImage& img, uint16_t textId, const Rectangle& rect, ZimViewFrame* frame,
                    ConvWhole whole, ConvRect inRect)
{
    if (img.GetWidth() < 3 || img.GetHeight() < 3)
        return false;
    if (!img.BeginProcessing(1))
        return false;
    const uint32_t h = img.GetHeight();
    const bool isWhole = rect.IsMarkedEmpty();
    const uint32_t span = isWhole ? h : ZimRegion::GivenRows(rect);
    ZimOpFrame op(frame, textId, h + span);
    if (!(isWhole ? whole(op) : inRect(op)))
        return false;
    img.EndProcessing();
    return img.CreateOutBitmap(256, span, op.Progress());
}

} // namespace

bool QkImage::Smooth(uint8_t /*level*/, const Rectangle& rect, ZimViewFrame* frame)
{
    return RunConvolution(
        *this, TEXT_SMOOTH, rect, frame,
        [&](ZimOpFrame& op) { return Convolute3(SMOOTH_KERNEL, SMOOTH_DIVISOR, 0, 0, op); },
        [&](ZimOpFrame& op) { return Convolute3(SMOOTH_KERNEL, SMOOTH_DIVISOR, 0, rect, 0, op); });
}

bool QkImage::Sharpen(uint8_t centre, const Rectangle& rect, ZimViewFrame* frame)
{
    // A centre of 8 makes the kernel sum, the divisor, 0.
    if (centre == 8)
        return false;
    const int16_t k[9] = {-1, -1, -1, -1, int16_t(centre), -1, -1, -1, -1};
    const int16_t divisor = int16_t(centre - 8);
    return RunConvolution(
        *this, TEXT_SHARPEN, rect, frame,
        [&](ZimOpFrame& op) { return Convolute3(k, divisor, 0, 0, op); },
        [&](ZimOpFrame& op) { return Convolute3(k, divisor, 0, rect, 0, op); });
}

// ---------------------------------------------------------------- Emboss

bool QkImage::Emboss(float azimuth, float elevation, uint16_t depth, const Rectangle& rect,
                     const Link& link, ZimViewFrame* frame)
{
    const Rectangle area =
        rect.IsMarkedEmpty() ? ZimRegion::ImageRect(GetWidth(), GetHeight()) : rect;
    const bool ok = ImpEmboss(azimuth, elevation, depth, area, frame);
    ZimEventQueue::Active().PostUserEvent(link);
    return ok;
}

bool QkImage::ImpEmboss(float azimuth, float elevation, uint16_t depth, const Rectangle& rect,
                        ZimViewFrame* frame)
{
    const uint32_t w = GetWidth(), h = GetHeight();
    // A depth of 0 would divide by zero.
    if (w < 3 || h < 3 || depth == 0)
        return false;
    ZimLuminanceWindow lum(w, ZimLuminanceWindow::Luminance);
    if (!lum.Allocate() || !BeginProcessing(1))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    const ZimRegion reg = ZimRegion::Inner(rect, w, h);
    const ZimRegion edge = ZimRegion::Of(rect, w, h);
    ZimOpFrame op(frame, TEXT_EMBOSS, h + reg.rows);
    CopyOutsideRegion(in, out, reg);

    const float a = azimuth * 0.01745329f;
    const float e = elevation * 0.01745329f;
    const double K = 255.89999389648438;
    const double ce = std::cos(double(e));
    auto truncInt = [](double v) -> int {
        if (!std::isfinite(v))
            return 0;
        return int(std::trunc(std::clamp(v, -1e6, 1e6)));
    };
    ReliefLight light;
    light.lx = truncInt(std::cos(double(a)) * ce * K);
    light.ly = truncInt(std::sin(double(a)) * ce * K);
    const int lz = truncInt(std::sin(double(e)) * K);
    const int16_t nz = int16_t(1530 / depth);
    light.nz2 = nz * nz;
    light.nzlz = nz * lz;
    light.flatShade = ClampByte(lz);

    // The region's rows in memory order (its top row first); every row's
    // luminance is computed once.
    for (uint32_t i = 0; i < reg.rows; ++i) {
        const uint32_t y = reg.lastRow - i;
        if (i == 0)
            lum.Start(in, y);
        else
            lum.MoveDown();
        ReliefRow(lum, out.Row(y), reg.left, reg.right + 1, light);
        op.RowState(i, 1 + i);
    }

    CopyRegionEdges(out, edge);
    EndProcessing();
    return CreateOutBitmap(256, reg.rows, op.Progress());
}

// ---------------------------------------------------------------- RemoveNoise

bool QkImage::RemoveNoise(const Rectangle& rect, ZimViewFrame* frame)
{
    return rect.IsMarkedEmpty() ? ImpRemoveNoise(frame) : ImpRemoveNoise(rect, frame);
}

bool QkImage::ImpRemoveNoise(ZimViewFrame* frame)
{
    const uint32_t w = GetWidth(), h = GetHeight();
    if (w < 3 || h < 3)
        return false;
    ZimOpFrame op(frame, TEXT_NOISE, 2 * h);
    if (!BeginProcessing(1))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    ForInteriorRows(h, op, /*base=*/1, [&](uint32_t y) {
        MedianRow(Neighbourhood(in, y), out.Row(y), 3, 3 * size_t(w - 1));
    });
    // Border pixels take the value of the nearest interior pixel.
    for (uint32_t y = 1; y + 1 < h; ++y) {
        std::memcpy(out.Pixel(y, 0), out.Pixel(y, 1), 3);
        std::memcpy(out.Pixel(y, w - 1), out.Pixel(y, w - 2), 3);
    }
    std::memcpy(out.Row(0), out.Row(1), size_t(w) * 3);
    std::memcpy(out.Row(h - 1), out.Row(h - 2), size_t(w) * 3);
    EndProcessing();
    return CreateOutBitmap(256, h, op.Progress());
}

bool QkImage::ImpRemoveNoise(const Rectangle& rect, ZimViewFrame* frame)
{
    const uint32_t w = GetWidth(), h = GetHeight();
    if (w < 3 || h < 3)
        return false;
    if (!BeginProcessing(1))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    const ZimRegion reg = ZimRegion::Inner(rect, w, h);
    ZimOpFrame op(frame, TEXT_NOISE, h + reg.rows);
    CopyOutsideRegion(in, out, reg);
    ForRegionRows(reg, op, /*base=*/1, [&](uint32_t y) {
        MedianRow(Neighbourhood(in, y), out.Row(y), 3 * size_t(reg.left),
                  3 * size_t(reg.right + 1));
    });
    EndProcessing();
    return CreateOutBitmap(256, reg.rows, op.Progress());
}

} // namespace zim
