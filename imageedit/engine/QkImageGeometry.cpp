// Geometry: mirror, crop, rotation (exact quarter and half turns, or any
// angle with a fill colour) and scaling (fast by an error term, smooth by
// 10-bit linear interpolation). None of them changes the palette.
//
// Sizes are computed in wide integers and checked before they are used:
// a side that the 16-bit arithmetic of the formulas would wrap is refused
// (the working buffers hold at most QkImageBase::MAX_SIDE per side, scaling
// at most 16000), so no result depends on a wrapped value.
#include "imageedit/engine/QkImage.h"

#include "imageedit/engine/ZimAvx2.h"
#include "imageedit/engine/ZimOpFrame.h"
#include "imageedit/engine/ZimRegion.h"
#include "imageedit/engine/ZimRowLoop.h"
#include "imageedit/engine/ZimStreamStore.h"
#include "imageedit/engine/ZimVbmi.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zim {

namespace {

constexpr uint16_t TEXT_MIRROR = 30053;
constexpr uint16_t TEXT_CROP = 30054;
constexpr uint16_t TEXT_ROTATE = 30069;
constexpr uint16_t TEXT_SCALE = 30070;

constexpr double MAX_SCALED_SIDE = 16000.0;

// Side of the square tiles the quarter and half turns are walked in.
constexpr uint32_t TURN_TILE = 16;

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

// Output pixels from .. to - 1 of a row of n: pixel x takes input pixel
// n - 1 - x.
inline void FlopPixelsFrom(const uint8_t* s, uint8_t* d, size_t from, size_t to, size_t n)
{
    for (size_t x = from; x < to; ++x)
        std::memcpy(d + 3 * x, s + 3 * (n - 1 - x), 3);
}

#if defined(__x86_64__)
// Five pixels a step from pixel x on: 16 source bytes (from one byte before
// the five, so that no load leaves the row) reversed pixel by pixel in one
// shuffle. The sixteenth byte stored lands on the next output pixel, which a
// later step writes; the last pixels go one by one.
__attribute__((target("ssse3"))) void FlopPixelsShuffled(const uint8_t* s, uint8_t* d, size_t x,
                                                         size_t n)
{
    // Output byte 3m + c (pixel m of the five, channel c) is source byte
    // 3 (4 - m) + c + 1 of the load; byte 15 is not used.
    const __m128i reverse = _mm_setr_epi8(13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, -1);
    for (; x + 6 <= n; x += 5) {
        const uint8_t* group = s + 3 * (n - 5 - x) - 1; // source pixels n - 5 - x .. n - 1 - x
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * x), _mm_shuffle_epi8(v, reverse));
    }
    FlopPixelsFrom(s, d, x, n, n);
}

// 64 pixels a step with 64-byte byte permutes: output byte o of a step is
// source byte 3 (63 - o / 3) + o % 3 of the step's 192 source bytes. Each of
// the three output registers is permuted from a 128-byte window of them; the
// windows start at source bytes 64, 1 and 0, so that each register's
// sources lie inside its window and no load leaves the 192 bytes.
constexpr unsigned FLOP_WINDOW[3] = {64, 1, 0};

// Bytes ahead of a step's source that the step prefetches.
constexpr uintptr_t FLOP_PREFETCH_AHEAD = 1024;

struct FlopBytes {
    alignas(64) uint8_t index[3][64];
};

constexpr FlopBytes MakeFlopBytes()
{
    FlopBytes b{};
    for (unsigned v = 0; v < 3; ++v)
        for (unsigned k = 0; k < 64; ++k) {
            const unsigned o = 64 * v + k;
            b.index[v][k] = uint8_t(3 * (63 - o / 3) + o % 3 - FLOP_WINDOW[v]);
        }
    return b;
}

inline constexpr FlopBytes FLOP_BYTES = MakeFlopBytes();

struct FlopIndex {
    __m512i index[3];
};

ZIM_VBMI inline FlopIndex LoadFlopIndex()
{
    FlopIndex ix;
    for (unsigned v = 0; v < 3; ++v)
        ix.index[v] = _mm512_load_si512(FLOP_BYTES.index[v]);
    return ix;
}

// Output register v of the step whose 192 source bytes start at block.
ZIM_VBMI inline __m512i FlopPart(const FlopIndex& ix, const uint8_t* block, unsigned v)
{
    const __m512i lo = _mm512_loadu_si512(block + FLOP_WINDOW[v]);
    const __m512i hi = _mm512_loadu_si512(block + FLOP_WINDOW[v] + 64);
    return _mm512_permutex2var_epi8(lo, ix.index[v], hi);
}

// A step of fewer than 64 pixels through a 192-byte staging block: the
// `pixels` source pixels sit at the block's end when they are the last of
// the step's source (atEnd), else at its start; the output pixels they give
// sit at the other end. Copied in and out, so nothing outside the row is
// read or written.
ZIM_VBMI void FlopPartialStep(const FlopIndex& ix, const uint8_t* src, uint8_t* dst, size_t pixels,
                              bool atEnd)
{
    alignas(64) uint8_t in[192] = {}, out[192];
    const size_t bytes = 3 * pixels;
    std::memcpy(atEnd ? in + 192 - bytes : in, src, bytes);
    for (unsigned v = 0; v < 3; ++v)
        _mm512_store_si512(out + 64 * v, FlopPart(ix, in, v));
    std::memcpy(dst, atEnd ? out : out + 192 - bytes, bytes);
}

// A row of n pixels mirrored 64 pixels a step. With stream set, the steps
// start at the output's first line boundary and store streaming. The walk
// runs from the row's last output pixels to its first, so that the loads
// run up through the source as the prefetchers expect (loads that run down
// cost this processor a third of its speed; stores that do, streamed line by
// line, hardly anything).
ZIM_VBMI void FlopPixelsPermuted(const uint8_t* s, uint8_t* d, size_t n, bool stream)
{
    const FlopIndex ix = LoadFlopIndex();
    const size_t head = stream ? std::min(n, ZimFirstAlignedPixel(d)) : 0;
    const size_t steps = (n - head) / 64;
    const size_t rest = n - head - 64 * steps; // output pixels after the steps
    // Output pixels n - rest .. n - 1 take source pixels 0 .. rest - 1,
    // the last of their step's source.
    if (rest)
        FlopPartialStep(ix, s, d + 3 * (n - rest), rest, /*atEnd=*/true);
    for (size_t j = steps; j-- > 0;) {
        const size_t x = head + 64 * j;
        const uint8_t* block = s + 3 * (n - 64 - x); // source pixels n - 64 - x .. n - 1 - x
        // The source lines a few steps on (past the row's end: the next
        // row's), asked for early: the hardware's prefetcher alone leaves
        // this walk a tenth slower. A prefetch never faults.
        const uintptr_t ahead = reinterpret_cast<uintptr_t>(block) + FLOP_PREFETCH_AHEAD;
        for (unsigned line = 0; line < 3; ++line)
            _mm_prefetch(reinterpret_cast<const char*>(ahead + 64 * line), _MM_HINT_T0);
        uint8_t* to = d + 3 * x;
        for (unsigned v = 3; v-- > 0;) { // the stores run down too, line by line
            const __m512i r = FlopPart(ix, block, v);
            if (stream)
                _mm512_stream_si512(reinterpret_cast<__m512i*>(to + 64 * v), r);
            else
                _mm512_storeu_si512(to + 64 * v, r);
        }
    }
    // Output pixels 0 .. head - 1 take the row's last source pixels, the
    // first of their step's source.
    if (head)
        FlopPartialStep(ix, s + 3 * (n - head), d, head, /*atEnd=*/false);
}
#endif

#if defined(__x86_64__)
// 32 pixels a step with AVX2 byte shuffles: the step's 96 source bytes are
// loaded as two lanes of 16 pixels (ZimAvx2.h), each lane reversed pixel by
// pixel in place, and the lanes swapped as the step is stored. Output byte
// b of a reversed lane is source byte 3 (15 - b / 3) + b % 3 of the lane.
struct FlopShuffleBytes {
    alignas(32) uint8_t index[3][3][32]; // [output part][source part][byte]
};

constexpr FlopShuffleBytes MakeFlopShuffleBytes()
{
    FlopShuffleBytes b{};
    for (unsigned v = 0; v < 3; ++v)
        for (unsigned q = 0; q < 32; ++q) {
            const unsigned o = 16 * v + q % 16, from = 3 * (15 - o / 3) + o % 3;
            for (unsigned u = 0; u < 3; ++u)
                b.index[v][u][q] = from / 16 == u ? uint8_t(from % 16) : 0x80;
        }
    return b;
}

inline constexpr FlopShuffleBytes FLOP_SHUFFLE_BYTES = MakeFlopShuffleBytes();

// Output part v takes source parts 1 and 2 (v = 0), all three (v = 1), 0 and 1 (v = 2).
ZIM_AVX2 void FlopPixelsAvx2(const uint8_t* s, uint8_t* d, size_t n, bool stream)
{
    __m256i ix[3][3];
    for (unsigned v = 0; v < 3; ++v)
        for (unsigned u = 0; u < 3; ++u)
            ix[v][u] =
                _mm256_load_si256(reinterpret_cast<const __m256i*>(FLOP_SHUFFLE_BYTES.index[v][u]));
    const size_t head = stream ? std::min(n, ZimFirstAlignedPixel(d)) : 0;
    const size_t steps = (n - head) / 32;
    const size_t rest = n - head - 32 * steps;
    // Output pixels n - rest .. n - 1 take the first source pixels; the
    // steps then run from the last output pixels to the first, so that the
    // loads run up through the source.
    FlopPixelsFrom(s, d, n - rest, n, n);
    for (size_t j = steps; j-- > 0;) {
        const size_t x = head + 32 * j;
        const ZimPixels32 p = ZimLoadPixels32(s + 3 * (n - 32 - x));
        const __m256i y0 = _mm256_or_si256(_mm256_shuffle_epi8(p.part[1], ix[0][1]),
                                           _mm256_shuffle_epi8(p.part[2], ix[0][2]));
        const __m256i y1 =
            _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(p.part[0], ix[1][0]),
                                            _mm256_shuffle_epi8(p.part[1], ix[1][1])),
                            _mm256_shuffle_epi8(p.part[2], ix[1][2]));
        const __m256i y2 = _mm256_or_si256(_mm256_shuffle_epi8(p.part[0], ix[2][0]),
                                           _mm256_shuffle_epi8(p.part[1], ix[2][1]));
        // Lane 1 reversed gives the first 16 output pixels.
        ZimStorePixels32(
            d + 3 * x,
            {{_mm256_permute2x128_si256(y0, y0, 0x01), _mm256_permute2x128_si256(y1, y1, 0x01),
              _mm256_permute2x128_si256(y2, y2, 0x01)}},
            stream);
    }
    FlopPixelsFrom(s, d, 0, head, n);
}
#endif

// A row mirrored left to right, with byte permutes where the processor has
// them (AVX-512 VBMI, else AVX2, else SSSE3); stream: the output is written with
// streaming stores where the 64-byte permutes are there.
void FlopPixels(const uint8_t* s, uint8_t* d, size_t n, bool stream)
{
#if defined(__x86_64__)
    static const bool hasShuffle = __builtin_cpu_supports("ssse3");
    if (ZimHasVbmi()) {
        FlopPixelsPermuted(s, d, n, stream);
        return;
    }
    if (ZimHasAvx2()) {
        FlopPixelsAvx2(s, d, n, stream);
        return;
    }
    if (hasShuffle) {
        FlopPixelsShuffled(s, d, 0, n);
        return;
    }
#endif
    FlopPixelsFrom(s, d, 0, n, n);
}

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
        CopyOutsideRegion(in, out, reg);
    const bool stream = ZimStreamsOutput(out.Bytes());
    if (horizontal) {
        MapRows(in, out, reg.firstRow, reg.rows, reg.left, reg.cols, op, /*base=*/1,
                [=](const uint8_t* s, uint8_t* d, size_t n) { FlopPixels(s, d, n, stream); });
    } else {
        // Input rows in memory order (the prefetchers follow reads better
        // than writes): output row firstRow + i takes input row lastRow - i.
        for (uint32_t i = 0; i < reg.rows; ++i) {
            uint8_t* to = out.Pixel(reg.firstRow + i, reg.left);
            const uint8_t* from = in.Pixel(reg.lastRow - i, reg.left);
            if (stream)
                ZimStreamCopy(to, from, size_t(reg.cols) * 3);
            else
                std::memcpy(to, from, size_t(reg.cols) * 3);
            op.RowState(i, i + 1);
        }
    }
    ZimStreamFence();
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
    // A quarter turn reads the input down its columns: walked in tiles of
    // TURN_TILE x TURN_TILE pixels, each tile's input rows stay in the cache
    // (and their pages in the TLB) while the tile is written, instead of a
    // miss for every pixel of an output row. Bands of rows go in memory
    // order; the i-th output row done gives the state i + 1.
    for (uint32_t done = 0; done < out.height; done += TURN_TILE) {
        const uint32_t rows = std::min(TURN_TILE, out.height - done);
        const uint32_t top = out.height - 1 - done; // the band's first row in memory
        for (uint32_t x0 = 0; x0 < out.width; x0 += TURN_TILE) {
            const uint32_t cols = std::min(TURN_TILE, out.width - x0);
            for (uint32_t r = top + 1 - rows; r <= top; ++r) {
                // A turn is affine: along an output row the source moves by
                // a fixed number of bytes.
                const auto [sr, sc] = src(r, x0);
                const uint8_t* from = in.Pixel(sr, sc);
                ptrdiff_t step = 0;
                if (cols > 1) {
                    const auto [nr, nc] = src(r, x0 + 1);
                    step = in.Pixel(nr, nc) - from;
                }
                uint8_t* d = out.Pixel(r, x0);
                for (uint32_t k = 0; k < cols; ++k, d += 3) {
                    const uint8_t* p = from + ptrdiff_t(k) * step;
                    d[0] = p[0];
                    d[1] = p[1];
                    d[2] = p[2];
                }
            }
        }
        for (uint32_t i = done; i < done + rows; ++i)
            op.RowState(i, i + 1);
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
