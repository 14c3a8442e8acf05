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
#include "imageedit/engine/ZimOpFrame.h"
#include "imageedit/engine/ZimPixel.h"
#include "imageedit/engine/ZimRegion.h"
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

// The weights sum to 17, the divisor, so a flat area keeps its value: 100 everywhere gives 1700 /
// 17 = 100.
constexpr int16_t SMOOTH_KERNEL[9] = {1, 2, 1, 2, 5, 2, 1, 2, 1};
constexpr int16_t SMOOTH_DIVISOR = 17;

// One output pixel of the convolution at buffer row y, column x.
inline void ConvolvePixel(const ZimBufferView& in, uint8_t* d, uint32_t y, uint32_t x,
                          const int16_t* k, int divisor, int offset)
{
    // The pointers start at column x - 1 of rows y - 1, y and y + 1; the offsets 0, 3 and 6 then
    // reach columns x - 1, x and x + 1 for channel c.
    const uint8_t* rows[3] = {in.Pixel(y - 1, x - 1), in.Pixel(y, x - 1), in.Pixel(y + 1, x - 1)};
    for (int c = 0; c < 3; ++c) {
        int s = 0;
        for (int r = 0; r < 3; ++r)
            s += k[3 * r] * rows[r][c] + k[3 * r + 1] * rows[r][3 + c] +
                 k[3 * r + 2] * rows[r][6 + c];
        // Integer division truncates toward zero before the offset is added and the result is
        // clamped to a byte.
        d[c] = ClampByte(s / divisor + offset);
    }
}

// Median of nine bytes (a fixed exchange network of 19 steps).
inline uint8_t Median9(uint8_t* p)
{
    auto sort2 = [](uint8_t& a, uint8_t& b) {
        if (a > b)
            std::swap(a, b);
    };
    sort2(p[1], p[2]);
    sort2(p[4], p[5]);
    sort2(p[7], p[8]);
    sort2(p[0], p[1]);
    sort2(p[3], p[4]);
    sort2(p[6], p[7]);
    sort2(p[1], p[2]);
    sort2(p[4], p[5]);
    sort2(p[7], p[8]);
    sort2(p[0], p[3]);
    sort2(p[5], p[8]);
    sort2(p[4], p[7]);
    sort2(p[3], p[6]);
    sort2(p[1], p[4]);
    sort2(p[2], p[5]);
    sort2(p[4], p[7]);
    sort2(p[4], p[2]);
    sort2(p[6], p[4]);
    sort2(p[4], p[2]);
    // p is reordered in place, so callers pass a scratch copy, as MedianPixel does.
    return p[4];
}

inline void MedianPixel(const ZimBufferView& in, uint8_t* d, uint32_t y, uint32_t x)
{
    const uint8_t* rows[3] = {in.Pixel(y - 1, x - 1), in.Pixel(y, x - 1), in.Pixel(y + 1, x - 1)};
    for (int c = 0; c < 3; ++c) {
        // Each channel's nine neighbours go into a local array because Median9 reorders its input.
        uint8_t v[9];
        for (int r = 0; r < 3; ++r) {
            v[3 * r] = rows[r][c];
            v[3 * r + 1] = rows[r][3 + c];
            v[3 * r + 2] = rows[r][6 + c];
        }
        d[c] = Median9(v);
    }
}

} // namespace

// ---------------------------------------------------------------- Convolute3

bool QkImage::Convolute3(const int16_t* kernel, int16_t divisor, uint8_t offset, uint32_t base,
                         ZimOpFrame& op)
{
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    // The 3 x 3 neighbourhood needs at least 3 rows and 3 columns, and a divisor of 0 would divide
    // by zero; both checks fail before any pixel is written.
    if (!in.IsValid() || !out.IsValid() || in.width < 3 || in.height < 3 || divisor == 0)
        return false;
    // base places this pass's progress within the caller's frame.
    ForInteriorPixels(in.width, in.height, op, base, [&](uint32_t y, uint32_t x) {
        ConvolvePixel(in, out.Pixel(y, x), y, x, kernel, divisor, offset);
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
    // The full copy keeps every pixel outside the computed inner rectangle, border included.
    std::memcpy(out.data, in.data, in.Bytes());
    const ZimRegion reg = ZimRegion::Inner(rect, in.width, in.height);
    ForRegionPixels(reg, op, base, [&](uint32_t y, uint32_t x) {
        ConvolvePixel(in, out.Pixel(y, x), y, x, kernel, divisor, offset);
    });
    return true;
}

namespace {

// Smoothing and sharpening: whole image (pattern E) or rectangle (pattern D).
template <class ConvWhole, class ConvRect>
bool RunConvolution(QkImage& img, uint16_t textId, const Rectangle& rect, ZimViewFrame* frame,
                    ConvWhole whole, ConvRect inRect)
{
    // The size is checked before BeginProcessing, so a small image starts no stage.
    if (img.GetWidth() < 3 || img.GetHeight() < 3)
        return false;
    if (!img.BeginProcessing(1))
        return false;
    const uint32_t h = img.GetHeight();
    const bool isWhole = rect.IsMarkedEmpty();
    // span is the number of rows worked: all rows for the whole image, or the given rectangle's
    // rows otherwise. It sizes the progress frame and sets where the bitmap's progress starts.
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
    // The kernel sums to centre - 8, which is also the divisor, so flat areas keep their value.
    // Example: centre 9 gives divisor 1, and a flat 100 gives 9 x 100 - 8 x 100 = 100.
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
    if (!BeginProcessing(1))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    const ZimRegion reg = ZimRegion::Inner(rect, w, h);
    const ZimRegion edge = ZimRegion::Of(rect, w, h);
    ZimOpFrame op(frame, TEXT_EMBOSS, h + reg.rows);
    std::memcpy(out.data, in.data, in.Bytes());

    // Degrees are converted to radians (pi / 180).
    const float a = azimuth * 0.01745329f;
    const float e = elevation * 0.01745329f;
    const double K = 255.89999389648438;
    const double ce = std::cos(double(e));
    auto truncInt = [](double v) -> int {
        if (!std::isfinite(v))
            return 0;
        return int(std::trunc(std::clamp(v, -1e6, 1e6)));
    };
    // The light direction is scaled to about 255: azimuth turns it in the plane and elevation
    // tilts it up, so elevation 90 gives lz 255 with lx and ly near 0. truncInt maps non-finite
    // values to 0 and clamps before converting.
    const int lx = truncInt(std::cos(double(a)) * ce * K);
    const int ly = truncInt(std::sin(double(a)) * ce * K);
    const int lz = truncInt(std::sin(double(e)) * K);
    // nz is the fixed vertical part of the surface normal, and a higher depth makes it smaller so
    // that slopes count for more: depth 1 gives 1530, depth 10 gives 153, and depths above 1530
    // give 0.
    const int16_t nz = int16_t(1530 / depth);
    const int nz2 = nz * nz;
    const int nzlz = nz * lz;
    // A flat neighbourhood has the normal (0, 0, nz), so d / |n| reduces to lz, and its shade is
    // lz clamped to a byte.
    const uint8_t flatShade = ClampByte(lz);

    auto lum = [&](uint32_t row, uint32_t col) { return int(Luminance(in.Pixel(row, col))); };
    ForRegionPixels(reg, op, /*base=*/1, [&](uint32_t y, uint32_t x) {
        // nx is the left column minus the right one and ny is row y + 1 minus row y - 1, each over
        // three luminances, so both lie between -765 and 765.
        const int nx = lum(y - 1, x - 1) + lum(y, x - 1) + lum(y + 1, x - 1) - lum(y - 1, x + 1) -
                       lum(y, x + 1) - lum(y + 1, x + 1);
        const int ny = lum(y + 1, x - 1) + lum(y + 1, x) + lum(y + 1, x + 1) - lum(y - 1, x - 1) -
                       lum(y - 1, x) - lum(y - 1, x + 1);
        uint8_t shade;
        if (nx == 0 && ny == 0) {
            shade = flatShade;
        } else {
            // The shade is the dot product of normal and light divided by the normal's length; a
            // negative product means the surface faces away from the light, which gives shade 0.
            const int d = nx * lx + ny * ly + nzlz;
            if (d < 0)
                shade = 0;
            else
                shade =
                    TruncClamp(double(d) / std::sqrt(double(nx * nx + ny * ny + nz2) + 0.00001));
        }
        uint8_t* p = out.Pixel(y, x);
        p[0] = p[1] = p[2] = shade;
    });

    // The edges of the given rectangle, which the inner pass left as copied input, are filled
    // here.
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
    ForInteriorPixels(w, h, op, /*base=*/1,
                      [&](uint32_t y, uint32_t x) { MedianPixel(in, out.Pixel(y, x), y, x); });
    // Border pixels take the value of the nearest interior pixel.
    for (uint32_t y = 1; y + 1 < h; ++y) {
        // The left and right columns are filled first for the inner rows, then rows 0 and h - 1
        // copy rows 1 and h - 2, so each corner takes its diagonal interior neighbour: (0, 0)
        // takes (1, 1).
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
    // The copy keeps the pixels outside the inner rectangle as they were, including that
    // rectangle's border; unlike emboss, no edges are copied afterwards.
    std::memcpy(out.data, in.data, in.Bytes());
    ForRegionPixels(reg, op, /*base=*/1,
                    [&](uint32_t y, uint32_t x) { MedianPixel(in, out.Pixel(y, x), y, x); });
    EndProcessing();
    return CreateOutBitmap(256, reg.rows, op.Progress());
}

} // namespace zim
