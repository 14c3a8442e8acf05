// Colour and tone operations: invert, solarize, grey levels, black and white,
// RGB, brightness, sepia, contrast, gamma, and brightness with contrast.
//
// Every table is built from the exact single-precision formulas (each product
// and sum rounded to float as it is formed, in the order written); the
// target is compiled without fast-math and without contraction, so these
// results do not depend on the optimiser. Rectangle paths never change the
// palette; whole-image paths fix it after EndProcessing.
#include "imageedit/engine/QkImage.h"

#include "imageedit/engine/ZimCpu.h"
#include "imageedit/engine/ZimLookup.h"
#include "imageedit/engine/ZimLuminanceRows.h"
#include "imageedit/engine/ZimOpFrame.h"
#include "imageedit/engine/ZimPixel.h"
#include "imageedit/engine/ZimPixelMap.h"
#include "imageedit/engine/ZimRegion.h"
#include "imageedit/engine/ZimRowKernel.h"
#include "imageedit/engine/ZimRowLoop.h"
#include "imageedit/engine/ZimStreamStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zim {

namespace {

// Progress text ids of the module's resource file.
constexpr uint16_t TEXT_INVERT = 30046;
constexpr uint16_t TEXT_SOLARIZE = 30047;
constexpr uint16_t TEXT_GRAYSCALE = 30048;
constexpr uint16_t TEXT_MONOCHROME = 30049;
constexpr uint16_t TEXT_RGB = 30050;
constexpr uint16_t TEXT_LUMINANCE = 30051;
constexpr uint16_t TEXT_SEPIA = 30052;
constexpr uint16_t TEXT_CONTRAST = 30056;
constexpr uint16_t TEXT_LUCO = 30064;
constexpr uint16_t TEXT_GAMMA = 30071;

struct Table {
    uint8_t v[256];
};

Table IdentityTable()
{
    Table t;
    for (int i = 0; i < 256; ++i)
        t.v[i] = uint8_t(i);
    return t;
}

// L[i] = trunc(clamp(i + value x 1.28)), single precision.
Table OffsetTable(float value)
{
    Table t;
    const float add = value * 1.28f;
    for (int i = 0; i < 256; ++i)
        t.v[i] = TruncClamp(float(i) + add);
    return t;
}

uint8_t SolarizeThreshold(float percent)
{
    float t = percent * 255.0f;
    t = t * 0.01f;
    return TruncClamp(t);
}

// The low 8 bits of trunc(percent x 2.55), for every finite value; a value
// that is not finite gives 0.
uint8_t MonochromeThreshold(float percent)
{
    const float v = percent * 2.55f;
    if (!std::isfinite(v))
        return 0;
    double m = std::fmod(std::trunc(double(v)), 256.0);
    if (m < 0)
        m += 256.0;
    return uint8_t(m);
}

ZIM_ROW_KERNEL void ComplementBytes(const uint8_t* __restrict s, uint8_t* __restrict d, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        d[i] = uint8_t(255 - s[i]);
}

void Complement(uint8_t* p)
{
    p[0] = uint8_t(255 - p[0]);
    p[1] = uint8_t(255 - p[1]);
    p[2] = uint8_t(255 - p[2]);
}

// The channels of a row through their tables: blue through tb, green
// through tg, red through tr (one run of bytes when the three are one).
void ChannelTablesRow(const uint8_t* s, uint8_t* d, size_t n, const Table& tb, const Table& tg,
                      const Table& tr, bool stream)
{
    if (&tb == &tg && &tg == &tr)
        ZimLookupBytes(s, d, 3 * n, tb.v, stream);
    else
        ZimLookupChannels(s, d, n, tb.v, tg.v, tr.v, stream);
}

// The row lines of a luminance table, for the AVX2 kernels that compute
// them (the others look the table up and need none: not made for them).
ZimRowLines RowLinesFor(const uint8_t* table)
{
    return ZimGetVectorLevel() == ZimVectorLevel::AVX2 ? ZimFitRowLines(table) : ZimRowLines();
}

// Whether a stage over img writes its output with streaming stores: the
// output has the size of the current buffer.
bool StreamsStage(const QkImage& img)
{
    return ZimStreamsOutput(img.GetCurrentBuffer().Bytes());
}

// The operations that look a table up by luminance take a row in chunks
// that fit the stack: a chunk's luminances and table values are rows of
// bytes for the vector loops and the byte lookup. fn(x, pixels) per chunk.
constexpr size_t CHUNK = 512;
template <class Fn> void ForChunks(size_t n, Fn fn)
{
    for (size_t x = 0; x < n; x += CHUNK)
        fn(x, std::min(CHUNK, n - x));
}

ZIM_ROW_KERNEL void LuminanceBytes(const uint8_t* __restrict s, uint8_t* __restrict y, size_t n)
{
    for (size_t x = 0; x < n; ++x, s += 3)
        y[x] = Luminance(s);
}

ZIM_ROW_KERNEL void InvertRow(const uint8_t* s, uint8_t* d, size_t n)
{
    ForRowPixels(s, d, n, [](const uint8_t* p, uint8_t* q) {
        q[0] = uint8_t(255 - p[0]);
        q[1] = uint8_t(255 - p[1]);
        q[2] = uint8_t(255 - p[2]);
    });
}

} // namespace

// ---------------------------------------------------------------- Invert

bool QkImage::Invert(ZimViewFrame* frame)
{
    if (!BeginProcessing(1))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    ZimOpFrame op(frame, TEXT_INVERT, 2 * in.height);
    // Every byte of every row, padding included: the buffer is one run of
    // bytes, walked in memory order a row at a time.
    for (uint32_t i = 0; i < in.height; ++i) {
        const size_t at = size_t(i) * in.stride;
        ComplementBytes(in.data + at, out.data + at, in.stride);
        op.RowState(i, i + 1);
    }
    EndProcessing();
    ZimPalette& pal = GetPalette();
    for (uint32_t i = 0; i < pal.count; ++i)
        Complement(&pal.entries[i].blue);
    return CreateOutBitmap(256, in.height, op.Progress());
}

bool QkImage::Invert(const Rectangle& rect, ZimViewFrame* frame)
{
    return RunPixelMap(*this, TEXT_INVERT, &rect, frame, InvertRow, KeepPalette);
}

// ---------------------------------------------------------------- Solarize

namespace {

// A pixel is complemented when its luminance is at or above t (flag set) or
// below t (flag clear).
ZIM_ROW_KERNEL void SolarizeRow(const uint8_t* s, uint8_t* d, size_t n, uint8_t t, uint8_t flag)
{
    const uint8_t above = flag ? 255 : 0; // complement mask of pixels with Y >= t
    ForRowPixels(s, d, n, [=](const uint8_t* p, uint8_t* q) {
        const uint8_t m = Luminance(p) >= t ? above : uint8_t(~above);
        q[0] = p[0] ^ m;
        q[1] = p[1] ^ m;
        q[2] = p[2] ^ m;
    });
}

bool RunSolarize(QkImage& img, float percent, uint8_t flag, const Rectangle* rect,
                 ZimViewFrame* frame)
{
    const uint8_t t = SolarizeThreshold(percent);
    auto hit = [t, flag](uint8_t y) { return flag ? y >= t : y < t; };
    return RunPixelMap(
        img, TEXT_SOLARIZE, rect, frame,
        [=](const uint8_t* s, uint8_t* d, size_t n) { SolarizeRow(s, d, n, t, flag); },
        [&](ZimPalette& pal) {
            for (uint32_t i = 0; i < pal.count; ++i) {
                uint8_t* e = &pal.entries[i].blue;
                if (hit(Luminance(e)))
                    Complement(e);
            }
        });
}

} // namespace

bool QkImage::Solarize(float percent, uint8_t flag, ZimViewFrame* frame)
{
    return RunSolarize(*this, percent, flag, nullptr, frame);
}

bool QkImage::Solarize(float percent, uint8_t flag, const Rectangle& rect, ZimViewFrame* frame)
{
    return RunSolarize(*this, percent, flag, &rect, frame);
}

// ---------------------------------------------------------------- Grayscale

namespace {

// levels 1 .. 256 (checked by the caller): step = 256 / levels,
// L[i] = (i / step) x step + step / 2, at most 255. A count that does not
// divide 256 leaves a partial top bucket whose middle lies above 255; keeping
// only its low 8 bits would turn the brightest pixels dark (3 levels: 255
// gives 41), so it is clamped.
Table GrayTable(uint16_t levels)
{
    Table t;
    const unsigned step = 256u / levels;
    for (unsigned i = 0; i < 256; ++i)
        t.v[i] = uint8_t(std::min((i / step) * step + step / 2, 255u));
    return t;
}

bool RunGrayscale(QkImage& img, uint16_t levels, const Rectangle* rect, ZimViewFrame* frame)
{
    // A count of 0 or above 256 would make the step 0.
    if (levels < 1 || levels > 256)
        return false;
    const Table t = GrayTable(levels);
    const Table* table = levels == 256 ? nullptr : &t; // 256: the identity, the plain luminance
    const bool stream = StreamsStage(img);
    const ZimRowLines lines = table ? RowLinesFor(table->v) : ZimRowLines();
    return RunPixelMap(
        img, TEXT_GRAYSCALE, rect, frame,
        [&](const uint8_t* s, uint8_t* d, size_t n) {
            ZimGreyRow(s, d, n, table ? table->v : nullptr, stream, &lines);
        },
        [](ZimPalette& pal) { pal.count = 0; });
}

} // namespace

bool QkImage::Grayscale(uint16_t levels, ZimViewFrame* frame)
{
    return RunGrayscale(*this, levels, nullptr, frame);
}

bool QkImage::Grayscale(uint16_t levels, const Rectangle& rect, ZimViewFrame* frame)
{
    return RunGrayscale(*this, levels, &rect, frame);
}

// ---------------------------------------------------------------- Monochrome

namespace {

// Pixels of luminance up to t become dark, the others its complement.
ZIM_ROW_KERNEL void MonochromeRow(const uint8_t* s, uint8_t* d, size_t n, uint8_t t, uint8_t dark)
{
    ForRowPixels(s, d, n, [=](const uint8_t* p, uint8_t* q) {
        q[0] = q[1] = q[2] = Luminance(p) <= t ? dark : uint8_t(255 - dark);
    });
}

bool RunMonochrome(QkImage& img, float percent, uint8_t flag, const Rectangle* rect,
                   ZimViewFrame* frame)
{
    const uint8_t t = MonochromeThreshold(percent);
    const uint8_t dark = flag ? 255 : 0; // value of pixels with Y <= t
    return RunPixelMap(
        img, TEXT_MONOCHROME, rect, frame,
        [=](const uint8_t* s, uint8_t* d, size_t n) { MonochromeRow(s, d, n, t, dark); },
        [](ZimPalette& pal) {
            pal.count = 2;
            pal.entries[0] = {0, 0, 0};
            pal.entries[1] = {255, 255, 255};
        });
}

} // namespace

bool QkImage::Monochrome(float percent, uint8_t flag, ZimViewFrame* frame)
{
    return RunMonochrome(*this, percent, flag, nullptr, frame);
}

bool QkImage::Monochrome(float percent, uint8_t flag, const Rectangle& rect, ZimViewFrame* frame)
{
    return RunMonochrome(*this, percent, flag, &rect, frame);
}

// ---------------------------------------------------------------- AdjustRGB

namespace {

bool RunAdjustRGB(QkImage& img, float red, float green, float blue, const Rectangle* rect,
                  ZimViewFrame* frame)
{
    const Table tr = OffsetTable(red), tg = OffsetTable(green), tb = OffsetTable(blue);
    const bool stream = StreamsStage(img);
    return RunPixelMap(
        img, TEXT_RGB, rect, frame,
        [&](const uint8_t* s, uint8_t* d, size_t n) {
            ChannelTablesRow(s, d, n, tb, tg, tr, stream);
        },
        [&](ZimPalette& pal) {
            for (uint32_t i = 0; i < pal.count; ++i) {
                ZimPaletteEntry& e = pal.entries[i];
                e = {tb.v[e.blue], tg.v[e.green], tr.v[e.red]};
            }
        });
}

} // namespace

bool QkImage::AdjustRGB(float red, float green, float blue, ZimViewFrame* frame)
{
    return RunAdjustRGB(*this, red, green, blue, nullptr, frame);
}

bool QkImage::AdjustRGB(float red, float green, float blue, const Rectangle& rect,
                        ZimViewFrame* frame)
{
    return RunAdjustRGB(*this, red, green, blue, &rect, frame);
}

// ---------------------------------------------------------------- luminance transform

bool QkImage::TransformLuminance(const uint8_t* table, uint32_t base, ZimOpFrame& op)
{
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    if (!in.IsValid() || !out.IsValid())
        return false;
    const bool stream = ZimStreamsOutput(out.Bytes());
    const ZimRowLines lines = RowLinesFor(table);
    MapRows(in, out, 0, in.height, 0, in.width, op, base,
            [&](const uint8_t* s, uint8_t* d, size_t n) {
                ZimLuminanceShiftRow(s, d, n, table, stream, &lines);
            });
    ZimStreamFence();
    return true;
}

bool QkImage::TransformLuminance(const uint8_t* table, const Rectangle& rect, uint32_t base,
                                 ZimOpFrame& op)
{
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    if (!in.IsValid() || !out.IsValid())
        return false;
    const ZimRegion reg = ZimRegion::Of(rect, in.width, in.height);
    CopyOutsideRegion(in, out, reg);
    const bool stream = ZimStreamsOutput(out.Bytes());
    const ZimRowLines lines = RowLinesFor(table);
    MapRows(in, out, reg.firstRow, reg.rows, reg.left, reg.cols, op, base,
            [&](const uint8_t* s, uint8_t* d, size_t n) {
                ZimLuminanceShiftRow(s, d, n, table, stream, &lines);
            });
    ZimStreamFence();
    return true;
}

void QkImage::TransformPaletteLuminance(const uint8_t* table, ZimPalette& palette)
{
    for (uint32_t i = 0; i < palette.count; ++i) {
        uint8_t* e = &palette.entries[i].blue;
        const int dy = table[Luminance(e)] - Luminance(e);
        e[0] = ClampByte(e[0] + dy);
        e[1] = ClampByte(e[1] + dy);
        e[2] = ClampByte(e[2] + dy);
    }
}

// ---------------------------------------------------------------- AdjustLuminance

bool QkImage::AdjustLuminance(float amount, ZimViewFrame* frame)
{
    const Table t = OffsetTable(amount);
    if (!BeginProcessing(1))
        return false;
    const uint32_t h = GetHeight();
    ZimOpFrame op(frame, TEXT_LUMINANCE, 2 * h);
    const bool ok = TransformLuminance(t.v, 0, op);
    EndProcessing();
    TransformPaletteLuminance(t.v, GetPalette());
    return CreateOutBitmap(256, h, op.Progress()) && ok;
}

bool QkImage::AdjustLuminance(float amount, const Rectangle& rect, ZimViewFrame* frame)
{
    const Table t = OffsetTable(amount);
    if (!BeginProcessing(1))
        return false;
    const uint32_t given = ZimRegion::GivenRows(rect);
    ZimOpFrame op(frame, TEXT_LUMINANCE, GetHeight() + given);
    const bool ok = TransformLuminance(t.v, rect, 0, op);
    EndProcessing();
    return CreateOutBitmap(256, given, op.Progress()) && ok;
}

// ---------------------------------------------------------------- Sepia

namespace {

// Blue and green become t[Y], red the luminance Y itself.
ZIM_ROW_KERNEL void SepiaFromBytes(const uint8_t* __restrict y, const uint8_t* __restrict l,
                                   uint8_t* __restrict d, size_t n)
{
    for (size_t x = 0; x < n; ++x, d += 3) {
        d[0] = d[1] = l[x];
        d[2] = y[x];
    }
}

void SepiaRow(const uint8_t* s, uint8_t* d, size_t n, const Table& t)
{
    ForChunks(n, [&](size_t x, size_t k) {
        uint8_t y[CHUNK], l[CHUNK];
        LuminanceBytes(s + 3 * x, y, k);
        ZimLookupBytes(y, l, k, t.v);
        SepiaFromBytes(y, l, d + 3 * x, k);
    });
}

bool RunSepia(QkImage& img, float amount, uint8_t flag, const Rectangle* rect, ZimViewFrame* frame)
{
    double fd = 1.0 - std::fabs(double(amount)) / 100.0;
    fd = std::clamp(fd, 0.0, 1.0);
    if (std::isnan(fd))
        fd = 0.0;
    const float f = float(fd);
    Table t;
    for (int i = 0; i < 256; ++i)
        t.v[i] = TruncClamp(f * float(i));
    if (!flag) {
        const Table same = IdentityTable();
        const bool stream = StreamsStage(img);
        return RunPixelMap(
            img, TEXT_SEPIA, rect, frame,
            [&](const uint8_t* s, uint8_t* d, size_t n) {
                ChannelTablesRow(s, d, n, t, t, same, stream);
            },
            KeepPalette);
    }
    return RunPixelMap(
        img, TEXT_SEPIA, rect, frame,
        [&](const uint8_t* s, uint8_t* d, size_t n) { SepiaRow(s, d, n, t); }, KeepPalette);
}

} // namespace

bool QkImage::Sepia(float amount, uint8_t flag, ZimViewFrame* frame)
{
    return RunSepia(*this, amount, flag, nullptr, frame);
}

bool QkImage::Sepia(float amount, uint8_t flag, const Rectangle& rect, ZimViewFrame* frame)
{
    return RunSepia(*this, amount, flag, &rect, frame);
}

// ---------------------------------------------------------------- EnhanceContrast

bool QkImage::EnhanceContrast(float amount, const Rectangle& rect, ZimViewFrame* frame)
{
    const float k = amount * 0.005f + 1.0f;
    const float o = 127.5f - k * 127.5f;
    Table t;
    for (int i = 0; i < 256; ++i)
        t.v[i] = TruncClamp(k * float(i) + o);
    const ZimLine line = ZimFitLine(t.v);
    const bool whole = rect.IsMarkedEmpty();
    const bool stream = StreamsStage(*this);
    return RunPixelMap(
        *this, TEXT_CONTRAST, whole ? nullptr : &rect, frame,
        [&](const uint8_t* s, uint8_t* d, size_t n) {
            ZimLookupLineBytes(s, d, 3 * n, t.v, line, stream);
        },
        [&](ZimPalette& pal) {
            for (uint32_t i = 0; i < pal.count; ++i) {
                ZimPaletteEntry& e = pal.entries[i];
                e = {t.v[e.blue], t.v[e.green], t.v[e.red]};
            }
        });
}

// ---------------------------------------------------------------- GammaCorrection

bool QkImage::GammaCorrection(float gamma, const Rectangle& rect, ZimViewFrame* frame)
{
    if (gamma < 0.01f)
        gamma = 0.01f;
    const float e = 1.0f / gamma;
    Table t;
    for (int i = 0; i < 256; ++i) {
        const float x = float(i / 255.0);
        const float v = float(std::floor(std::pow(double(x), double(e)) * 255.0 + 0.5));
        t.v[i] = TruncClamp(v);
    }
    if (!BeginProcessing(1))
        return false;
    const uint32_t h = GetHeight();
    if (rect.IsMarkedEmpty()) {
        ZimOpFrame op(frame, TEXT_GAMMA, 2 * h);
        const bool ok = TransformLuminance(t.v, 0, op);
        EndProcessing();
        TransformPaletteLuminance(t.v, GetPalette());
        return CreateOutBitmap(256, h, op.Progress()) && ok;
    }
    const uint32_t given = ZimRegion::GivenRows(rect);
    ZimOpFrame op(frame, TEXT_GAMMA, h + given);
    const bool ok = TransformLuminance(t.v, rect, 0, op);
    EndProcessing();
    return CreateOutBitmap(256, given, op.Progress()) && ok;
}

// ---------------------------------------------------------------- AdjustLu_Co

namespace {

// Each channel through the contrast table c, then all three moved by the
// brightness table's change of the new luminance.
void LuCoPixel(const Table& c, const Table& b, const uint8_t* p, uint8_t* q)
{
    const uint8_t cb = c.v[p[0]], cg = c.v[p[1]], cr = c.v[p[2]];
    const uint8_t y = Luminance(cb, cg, cr);
    const int dy = b.v[y] - y;
    q[0] = ClampByte(cb + dy);
    q[1] = ClampByte(cg + dy);
    q[2] = ClampByte(cr + dy);
}

void LuCoRow(const uint8_t* s, uint8_t* d, size_t n, const Table& c, const Table& b)
{
    ForChunks(n, [&](size_t x, size_t k) {
        uint8_t contrast[3 * CHUNK], y[CHUNK], l[CHUNK];
        ZimLookupBytes(s + 3 * x, contrast, 3 * k, c.v);
        LuminanceBytes(contrast, y, k);
        ZimLookupBytes(y, l, k, b.v);
        ZimShiftChannels(contrast, y, l, d + 3 * x, k);
    });
}

} // namespace

bool QkImage::AdjustLu_Co(float contrast, float brightness, const Rectangle& rect,
                          ZimViewFrame* frame)
{
    return ImpLuCo(contrast, brightness, rect.IsMarkedEmpty() ? nullptr : &rect, frame);
}

bool QkImage::ImpLuCo(float contrast, float brightness, const Rectangle* rect, ZimViewFrame* frame)
{
    const float k = contrast * 0.005f + 1.0f;
    const float o = (1.0f - k) * 127.5f;
    Table c;
    for (int i = 0; i < 256; ++i)
        c.v[i] = TruncClamp(k * float(i) + o);
    const Table b = OffsetTable(brightness);
    return RunPixelMap(
        *this, TEXT_LUCO, rect, frame,
        [&](const uint8_t* s, uint8_t* d, size_t n) { LuCoRow(s, d, n, c, b); },
        [&](ZimPalette& pal) {
            for (uint32_t i = 0; i < pal.count; ++i) {
                uint8_t* e = &pal.entries[i].blue;
                LuCoPixel(c, b, e, e);
            }
        });
}

} // namespace zim
