// Geometry: mirror, crop, rotation (exact quarter and half turns, or any
// angle with a fill colour) and scaling (fast by an error term, smooth by
// 10-bit linear interpolation). None of them changes the palette.
//
// Sizes are computed in wide integers and checked before they are used:
// a side that the 16-bit arithmetic of the formulas would wrap is refused
// (the working buffers hold at most QkImageBase::MAX_SIDE per side, scaling
// at most 16000), so no result depends on a wrapped value.
#include "imageedit/engine/QkImage.h"

#include "imageedit/engine/ZimOpFrame.h"
#include "imageedit/engine/ZimRegion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <vector>

namespace zim {

namespace {

constexpr uint16_t TEXT_MIRROR = 30053;
constexpr uint16_t TEXT_CROP = 30054;
constexpr uint16_t TEXT_ROTATE = 30069;
constexpr uint16_t TEXT_SCALE = 30070;

constexpr double MAX_SCALED_SIDE = 16000.0;

// Source indices of the error-term resampling from n to m pixels.
std::vector<uint32_t> ErrorTermIndices(uint32_t n, uint32_t m)
{
    std::vector<uint32_t> idx(m);
    int64_t e = 2 * int64_t(n) - m;
    uint32_t s = 0;
    for (uint32_t i = 0; i < m; ++i) {
        idx[i] = std::min(s, n - 1);
        while (e >= 0) {
            e -= 2 * int64_t(m);
            ++s;
        }
        e += 2 * int64_t(n);
    }
    return idx;
}

// Source index and weight (0 .. 1024) of the interpolation from n to m
// pixels (n, m >= 2).
struct Tap {
    uint32_t k;
    uint32_t w;
};
std::vector<Tap> LinearTaps(uint32_t n, uint32_t m)
{
    std::vector<Tap> taps(m);
    const float ratio = float(m - 1) / float(n - 1);
    for (uint32_t i = 0; i < m; ++i) {
        const float p = float(i) / ratio;
        const uint32_t k = std::min(uint32_t(p), n - 2);
        const float frac = (p - float(k)) * 1024.0f;
        taps[i] = {k, uint32_t(frac)};
    }
    return taps;
}

inline uint8_t Lerp(uint8_t a, uint8_t b, uint32_t w)
{
    return uint8_t(((int32_t(b) - int32_t(a)) * int32_t(w) + int32_t(a) * 1024) >> 10);
}

// A new side: floor(v) must lie in 1 .. 16000.
std::optional<uint32_t> ScaledSide(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    v = std::floor(v);
    if (v < 1.0 || v > MAX_SCALED_SIDE)
        return std::nullopt;
    return uint32_t(v);
}

} // namespace

// ---------------------------------------------------------------- Mirror

namespace {

bool RunMirror(QkImage& img, uint8_t horizontal, const Rectangle* rect, ZimViewFrame* frame)
{
    if (!img.BeginProcessing(1))
        return false;
    const ZimBufferView in = img.InBuffer();
    const ZimBufferView out = img.OutBuffer();
    const uint32_t h = in.height;
    const ZimRegion reg = rect ? ZimRegion::Of(*rect, in.width, h)
                               : ZimRegion::Of(ZimRegion::ImageRect(in.width, h), in.width, h);
    ZimOpFrame op(frame, TEXT_MIRROR, rect ? h + reg.rows : 2 * h);
    if (rect)
        std::memcpy(out.data, in.data, in.Bytes());
    for (uint32_t i = 0; i < reg.rows; ++i) {
        const uint32_t r = reg.firstRow + i;
        if (horizontal) {
            for (uint32_t j = 0; j < reg.cols; ++j)
                std::memcpy(out.Pixel(r, reg.left + j), in.Pixel(r, reg.right - j), 3);
        } else {
            std::memcpy(out.Pixel(r, reg.left), in.Pixel(reg.lastRow - i, reg.left),
                        size_t(reg.cols) * 3);
        }
        op.RowState(i, i + 1);
    }
    img.EndProcessing();
    return img.CreateOutBitmap(256, rect ? reg.rows : h, op.Progress());
}

} // namespace

bool QkImage::Mirror(uint8_t horizontal, ZimViewFrame* frame)
{
    return RunMirror(*this, horizontal, nullptr, frame);
}

bool QkImage::Mirror(uint8_t horizontal, const Rectangle& rect, ZimViewFrame* frame)
{
    return RunMirror(*this, horizontal, &rect, frame);
}

// ---------------------------------------------------------------- Crop

bool QkImage::Crop(const Point& topLeft, const Size& size, ZimViewFrame* frame)
{
    // Only the part of the rectangle inside the picture is kept; nothing left
    // is refused.
    const ZimRegion src = ZimRegion::Of(Rectangle(topLeft, size), GetWidth(), GetHeight());
    if (src.IsEmpty())
        return false;
    if (!BeginProcessingExt(src.cols, src.rows, 1))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    ZimOpFrame op(frame, TEXT_CROP, 2 * src.rows);
    for (uint32_t r = 0; r < src.rows; ++r) {
        std::memcpy(out.Row(r), in.Pixel(src.firstRow + r, src.left), size_t(src.cols) * 3);
        op.RowState(r, r + 1);
    }
    EndProcessing();
    return CreateOutBitmap(256, src.rows, op.Progress());
}

// ---------------------------------------------------------------- Rotate

bool QkImage::Rotate(float degrees, const Color& fill, ZimViewFrame* frame)
{
    if (!std::isfinite(degrees))
        return false;
    const float a = float(std::fmod(double(degrees), 360.0));
    const double k = std::floor(double(a) + 0.5);
    if (k == 90.0 || k == -270.0)
        return ImpRotate90N(frame);
    if (k == -90.0 || k == 270.0)
        return ImpRotate90P(frame);
    if (k == 180.0 || k == -180.0)
        return ImpRotate180(frame);
    return ImpRotate(a, fill, frame);
}

namespace {

// Quarter and half turns: fn(outRow, outCol) gives the input (row, column),
// all in buffer coordinates.
template <class Fn>
bool RunTurn(QkImage& img, uint32_t outW, uint32_t outH, bool ext, ZimViewFrame* frame, Fn src)
{
    const uint32_t h = img.GetHeight();
    if (!(ext ? img.BeginProcessingExt(outW, outH, 1) : img.BeginProcessing(1)))
        return false;
    const ZimBufferView in = img.InBuffer();
    const ZimBufferView out = img.OutBuffer();
    ZimOpFrame op(frame, TEXT_ROTATE, 2 * h);
    for (uint32_t r = 0; r < out.height; ++r) {
        uint8_t* d = out.Row(r);
        for (uint32_t x = 0; x < out.width; ++x, d += 3) {
            const auto [sr, sc] = src(r, x);
            std::memcpy(d, in.Pixel(sr, sc), 3);
        }
        op.RowState(r, r + 1);
    }
    img.EndProcessing();
    return img.CreateOutBitmap(256, h, op.Progress());
}

struct Src {
    uint32_t row;
    uint32_t col;
};

} // namespace

bool QkImage::ImpRotate90N(ZimViewFrame* frame)
{
    // Image: out (x', y') = in (W - 1 - y', x'); in buffer rows that is
    // out (R, x') = in (H - 1 - x', R).
    const uint32_t w = GetWidth(), h = GetHeight();
    return RunTurn(*this, h, w, true, frame, [h](uint32_t r, uint32_t x) {
        return Src{h - 1 - x, r};
    });
}

bool QkImage::ImpRotate90P(ZimViewFrame* frame)
{
    // Image: out (x', y') = in (y', H - 1 - x'); in buffer rows that is
    // out (R, x') = in (x', W - 1 - R).
    const uint32_t w = GetWidth(), h = GetHeight();
    return RunTurn(*this, h, w, true, frame, [w](uint32_t r, uint32_t x) {
        return Src{x, w - 1 - r};
    });
}

bool QkImage::ImpRotate180(ZimViewFrame* frame)
{
    const uint32_t w = GetWidth(), h = GetHeight();
    return RunTurn(*this, w, h, false, frame, [w, h](uint32_t r, uint32_t x) {
        return Src{h - 1 - r, w - 1 - x};
    });
}

bool QkImage::ImpRotate(float degrees, const Color& fill, ZimViewFrame* frame)
{
    const uint32_t w = GetWidth(), h = GetHeight();
    const double rad = double(degrees) * 3.14159265359 / 180.0;
    const float c = float(std::cos(rad));
    const float s = float(std::sin(rad));

    // Corners turned in buffer coordinates; the extremes include 0.
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    const float cx[4] = {0, float(w), 0, float(w)};
    const float cy[4] = {0, 0, float(h), float(h)};
    for (int i = 0; i < 4; ++i) {
        const float xs = cx[i] * c;
        const float ys = cy[i] * s;
        const float x = xs - ys;
        const float xs2 = cx[i] * s;
        const float yc = cy[i] * c;
        const float y = xs2 + yc;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const float spanX = maxX - minX;
    const float spanY = maxY - minY;
    // A side the buffers cannot hold is refused rather than wrapped.
    if (!(spanX < float(MAX_SIDE + 1)) || !(spanY < float(MAX_SIDE + 1)))
        return false;
    const uint32_t newW = uint32_t(spanX);
    const uint32_t newH = uint32_t(spanY);

    std::vector<int32_t> ta, tb, tc, td;
    try {
        ta.resize(newW);
        tb.resize(newW);
        tc.resize(newH);
        td.resize(newH);
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto round = [](float v) { return int32_t(std::floor(double(v) + 0.5)); };
    for (uint32_t i = 0; i < newW; ++i) {
        const float px = minX + float(i);
        ta[i] = round(c * px);
        tb[i] = round(-s * px);
    }
    for (uint32_t j = 0; j < newH; ++j) {
        const float py = minY + float(j);
        tc[j] = round(c * py);
        td[j] = round(-s * py);
    }

    if (!BeginProcessingExt(newW, newH, 1))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    ZimOpFrame op(frame, TEXT_ROTATE, 2 * h);
    const uint8_t fillBgr[3] = {fill.GetBlue(), fill.GetGreen(), fill.GetRed()};
    for (uint32_t j = 0; j < newH; ++j) {
        uint8_t* d = out.Row(j);
        for (uint32_t i = 0; i < newW; ++i, d += 3) {
            const int32_t x = ta[i] - td[j];
            const int32_t y = tb[i] + tc[j];
            if (x >= 0 && y >= 0 && uint32_t(x) < w && uint32_t(y) < h)
                std::memcpy(d, in.Pixel(uint32_t(y), uint32_t(x)), 3);
            else
                std::memcpy(d, fillBgr, 3);
        }
        op.RowState(j, j + 1);
    }
    EndProcessing();
    return CreateOutBitmap(256, h, op.Progress());
}

// ---------------------------------------------------------------- Scale

bool QkImage::Scale(float xPercent, float yPercent, uint8_t smooth, ZimViewFrame* frame)
{
    return smooth ? ImpScale(xPercent, yPercent, frame) : ImpScaleFast(xPercent, yPercent, frame);
}

bool QkImage::ImpScaleFast(float xPercent, float yPercent, ZimViewFrame* frame)
{
    const uint32_t w = GetWidth(), h = GetHeight();
    const float px = xPercent * float(w);
    const float py = yPercent * float(h);
    const auto newW = ScaledSide(double(px) * 0.01 + 0.5);
    const auto newH = ScaledSide(double(py) * 0.01 + 0.5);
    if (!newW || !newH)
        return false;
    ZimOpFrame op(frame, TEXT_SCALE, h + *newW + *newH);
    if (!BeginProcessingExt(*newW, h, 1))
        return false;
    {
        const std::vector<uint32_t> idx = ErrorTermIndices(w, *newW);
        const ZimBufferView in = InBuffer();
        const ZimBufferView out = OutBuffer();
        for (uint32_t y = 0; y < h; ++y) {
            const uint8_t* s = in.Row(y);
            uint8_t* d = out.Row(y);
            for (uint32_t x = 0; x < *newW; ++x, d += 3)
                std::memcpy(d, s + size_t(idx[x]) * 3, 3);
            if (y % 16 == 0)
                op.State(y + 1);
        }
    }
    EndProcessing();
    if (!BeginProcessingExt(*newW, *newH, 0)) {
        DoUndo(nullptr);
        return false;
    }
    const std::vector<uint32_t> idx = ErrorTermIndices(h, *newH);
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    for (uint32_t y = 0; y < *newH; ++y)
        std::memcpy(out.Row(y), in.Row(idx[y]), size_t(*newW) * 3);
    for (uint32_t x = 0; x < *newW; x += 16)
        op.State(h + x);
    EndProcessing();
    return CreateOutBitmap(256, h + *newW, op.Progress());
}

bool QkImage::ImpScale(float xPercent, float yPercent, ZimViewFrame* frame)
{
    const uint32_t w = GetWidth(), h = GetHeight();
    const float px = (xPercent * 0.01f) * float(w);
    const float py = (yPercent * 0.01f) * float(h);
    const double fw = std::floor(double(px) + 0.5);
    const double fh = std::floor(double(py) + 0.5);
    if (w < 2 || h < 2 || !(fw >= 2.0) || !(fh >= 2.0))
        return ImpScaleFast(xPercent, yPercent, frame);
    const auto newW = ScaledSide(fw);
    const auto newH = ScaledSide(fh);
    if (!newW || !newH)
        return false;
    ZimOpFrame op(frame, TEXT_SCALE, h + *newW + *newH);
    std::vector<Tap> cols;
    try {
        cols = LinearTaps(w, *newW);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!BeginProcessingExt(*newW, h, 1))
        return false;
    {
        const ZimBufferView in = InBuffer();
        const ZimBufferView out = OutBuffer();
        for (uint32_t y = 0; y < h; ++y) {
            const uint8_t* s = in.Row(y);
            uint8_t* d = out.Row(y);
            for (uint32_t x = 0; x < *newW; ++x, d += 3) {
                const uint8_t* a = s + size_t(cols[x].k) * 3;
                for (int c = 0; c < 3; ++c)
                    d[c] = Lerp(a[c], a[3 + c], cols[x].w);
            }
            if (y % 16 == 0)
                op.State(y + 1);
        }
    }
    EndProcessing();
    std::vector<Tap> rows;
    try {
        rows = LinearTaps(h, *newH);
    } catch (const std::bad_alloc&) {
        DoUndo(nullptr);
        return false;
    }
    if (!BeginProcessingExt(*newW, *newH, 0)) {
        DoUndo(nullptr);
        return false;
    }
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    for (uint32_t y = 0; y < *newH; ++y) {
        const uint8_t* a = in.Row(rows[y].k);
        const uint8_t* b = in.Row(rows[y].k + 1);
        uint8_t* d = out.Row(y);
        const uint32_t wt = rows[y].w;
        for (uint32_t i = 0; i < *newW * 3; ++i)
            d[i] = Lerp(a[i], b[i], wt);
    }
    for (uint32_t x = 0; x < *newW; x += 16)
        op.State(h + x);
    EndProcessing();
    return CreateOutBitmap(256, h + *newW, op.Progress());
}

} // namespace zim
