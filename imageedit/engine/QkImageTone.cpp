// Colour and tone operations: invert, solarize, grey levels, black and white,
// RGB, brightness, sepia, contrast, gamma, and brightness with contrast.
//
// Every table is built from the exact single-precision formulas (each product
// and sum rounded to float as it is formed, in the order written); the
// target is compiled without fast-math and without contraction, so these
// results do not depend on the optimiser. Rectangle paths never change the
// palette; whole-image paths fix it after EndProcessing.
#include "imageedit/engine/QkImage.h"

#include "imageedit/engine/ZimOpFrame.h"
#include "imageedit/engine/ZimPixel.h"
#include "imageedit/engine/ZimPixelMap.h"
#include "imageedit/engine/ZimRegion.h"
#include "imageedit/engine/ZimRowLoop.h"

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

void Complement(uint8_t* p)
{
    p[0] = uint8_t(255 - p[0]);
    p[1] = uint8_t(255 - p[1]);
    p[2] = uint8_t(255 - p[2]);
}

// A pixel's luminance Y becomes table[Y]: each channel moves by table[Y] - Y.
class LuminanceShift {
public:
    explicit LuminanceShift(const uint8_t* table)
    {
        for (int i = 0; i < 256; ++i)
            m_delta[i] = int16_t(table[i] - i);
    }
    void operator()(const uint8_t* s, uint8_t* d) const
    {
        const int dy = m_delta[Luminance(s)];
        d[0] = ClampByte(s[0] + dy);
        d[1] = ClampByte(s[1] + dy);
        d[2] = ClampByte(s[2] + dy);
    }

private:
    int16_t m_delta[256];
};

} // namespace

// ---------------------------------------------------------------- Invert

bool QkImage::Invert(ZimViewFrame* frame)
{
    if (!BeginProcessing(1))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    ZimOpFrame op(frame, TEXT_INVERT, 2 * in.height);
    for (uint32_t r = 0; r < in.height; ++r) {
        // Every byte of the row, padding included.
        const uint8_t* s = in.Row(r);
        uint8_t* d = out.Row(r);
        for (uint32_t b = 0; b < in.stride; ++b)
            d[b] = uint8_t(255 - s[b]);
        op.RowState(r, r + 1);
    }
    EndProcessing();
    ZimPalette& pal = GetPalette();
    for (uint32_t i = 0; i < pal.count; ++i)
        Complement(&pal.entries[i].blue);
    return CreateOutBitmap(256, in.height, op.Progress());
}

bool QkImage::Invert(const Rectangle& rect, ZimViewFrame* frame)
{
    return RunPixelMap(
        *this, TEXT_INVERT, &rect, frame,
        [](const uint8_t* s, uint8_t* d) {
            d[0] = uint8_t(255 - s[0]);
            d[1] = uint8_t(255 - s[1]);
            d[2] = uint8_t(255 - s[2]);
        },
        KeepPalette);
}

// ---------------------------------------------------------------- Solarize

namespace {

bool RunSolarize(QkImage& img, float percent, uint8_t flag, const Rectangle* rect,
                 ZimViewFrame* frame)
{
    const uint8_t t = SolarizeThreshold(percent);
    auto hit = [t, flag](uint8_t y) { return flag ? y >= t : y < t; };
    return RunPixelMap(
        img, TEXT_SOLARIZE, rect, frame,
        [&](const uint8_t* s, uint8_t* d) {
            if (hit(Luminance(s))) {
                d[0] = uint8_t(255 - s[0]);
                d[1] = uint8_t(255 - s[1]);
                d[2] = uint8_t(255 - s[2]);
            } else {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        },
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
// L[i] = (i / step) x step + step / 2, kept to 8 bits.
Table GrayTable(uint16_t levels)
{
    Table t;
    const unsigned step = 256u / levels;
    for (unsigned i = 0; i < 256; ++i)
        t.v[i] = uint8_t((i / step) * step + step / 2);
    return t;
}

bool RunGrayscale(QkImage& img, uint16_t levels, const Rectangle* rect, ZimViewFrame* frame)
{
    // A count of 0 or above 256 would make the step 0.
    if (levels < 1 || levels > 256)
        return false;
    const Table t = GrayTable(levels);
    return RunPixelMap(
        img, TEXT_GRAYSCALE, rect, frame,
        [&](const uint8_t* s, uint8_t* d) { d[0] = d[1] = d[2] = t.v[Luminance(s)]; },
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

bool RunMonochrome(QkImage& img, float percent, uint8_t flag, const Rectangle* rect,
                   ZimViewFrame* frame)
{
    const uint8_t t = MonochromeThreshold(percent);
    const uint8_t dark = flag ? 255 : 0; // value of pixels with Y <= t
    return RunPixelMap(
        img, TEXT_MONOCHROME, rect, frame,
        [&](const uint8_t* s, uint8_t* d) {
            d[0] = d[1] = d[2] = Luminance(s) <= t ? dark : uint8_t(255 - dark);
        },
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
    return RunPixelMap(
        img, TEXT_RGB, rect, frame,
        [&](const uint8_t* s, uint8_t* d) {
            d[0] = tb.v[s[0]];
            d[1] = tg.v[s[1]];
            d[2] = tr.v[s[2]];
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
    MapImagePixels(in, out, op, base, LuminanceShift(table));
    return true;
}

bool QkImage::TransformLuminance(const uint8_t* table, const Rectangle& rect, uint32_t base,
                                 ZimOpFrame& op)
{
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    if (!in.IsValid() || !out.IsValid())
        return false;
    std::memcpy(out.data, in.data, in.Bytes());
    const ZimRegion reg = ZimRegion::Of(rect, in.width, in.height);
    MapRegionPixels(in, out, reg, op, base, LuminanceShift(table));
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
    return RunPixelMap(
        img, TEXT_SEPIA, rect, frame,
        [&](const uint8_t* s, uint8_t* d) {
            if (flag) {
                const uint8_t y = Luminance(s);
                d[0] = t.v[y];
                d[1] = t.v[y];
                d[2] = y;
            } else {
                d[0] = t.v[s[0]];
                d[1] = t.v[s[1]];
                d[2] = s[2];
            }
        },
        KeepPalette);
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
    const bool whole = rect.IsMarkedEmpty();
    return RunPixelMap(
        *this, TEXT_CONTRAST, whole ? nullptr : &rect, frame,
        [&](const uint8_t* s, uint8_t* d) {
            d[0] = t.v[s[0]];
            d[1] = t.v[s[1]];
            d[2] = t.v[s[2]];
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
    int16_t delta[256];
    for (int i = 0; i < 256; ++i)
        delta[i] = int16_t(b.v[i] - i);
    auto apply = [&](const uint8_t* s, uint8_t* d) {
        const uint8_t cb = c.v[s[0]], cg = c.v[s[1]], cr = c.v[s[2]];
        const int dy = delta[Luminance(cb, cg, cr)];
        d[0] = ClampByte(cb + dy);
        d[1] = ClampByte(cg + dy);
        d[2] = ClampByte(cr + dy);
    };
    return RunPixelMap(*this, TEXT_LUCO, rect, frame, apply, [&](ZimPalette& pal) {
        for (uint32_t i = 0; i < pal.count; ++i) {
            uint8_t* e = &pal.entries[i].blue;
            apply(e, e);
        }
    });
}

} // namespace zim
