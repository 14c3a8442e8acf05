// The luminance row kernels: one pass of 64-pixel steps on AVX-512 VBMI, of
// 32-pixel steps on AVX2 (tables computed as row lines where the caller
// fitted them, else looked up sixteen entries a shuffle; the stores plain,
// see ZimMapPixels32), chunks of pixels elsewhere.
//
// The vector step keeps the rule of the scalar one bit for bit: the weighed
// sum is formed exactly in 16 bits (at most 256 x 255), and a channel moved
// by table[Y] - Y is clamped as the sum of the rise max(table[Y] - Y, 0) and
// the fall max(Y - table[Y], 0) taken away, both saturating at 0 and 255.
#include "imageedit/engine/ZimLuminanceRows.h"

#include "imageedit/engine/ZimAvx2.h"
#include "imageedit/engine/ZimLookup.h"
#include "imageedit/engine/ZimPixel.h"
#include "imageedit/engine/ZimRowKernel.h"
#include "imageedit/engine/ZimVbmi.h"

#include <algorithm>

namespace zim {

namespace {

// Pixels per chunk of the scalar path: its luminances and table values are
// rows of bytes on the stack.
constexpr size_t CHUNK = 512;

ZIM_ROW_KERNEL void ShiftChunk(const uint8_t* __restrict s, uint8_t* __restrict d, size_t n,
                               const uint8_t* __restrict table)
{
    uint8_t y[CHUNK], l[CHUNK];
    for (size_t x = 0; x < n; ++x)
        y[x] = Luminance(s + 3 * x);
    for (size_t x = 0; x < n; ++x)
        l[x] = table[y[x]];
    for (size_t x = 0; x < n; ++x) {
        const int dy = l[x] - y[x];
        for (size_t c = 0; c < 3; ++c)
            d[3 * x + c] = ClampByte(s[3 * x + c] + dy);
    }
}

ZIM_ROW_KERNEL void GreyChunk(const uint8_t* __restrict s, uint8_t* __restrict d, size_t n,
                              const uint8_t* __restrict table)
{
    uint8_t y[CHUNK];
    for (size_t x = 0; x < n; ++x)
        y[x] = Luminance(s + 3 * x);
    if (table)
        for (size_t x = 0; x < n; ++x)
            y[x] = table[y[x]];
    for (size_t x = 0; x < n; ++x)
        d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = y[x];
}

template <class Chunk>
void ForChunks(const uint8_t* s, uint8_t* d, size_t n, const uint8_t* table, Chunk chunk)
{
    for (size_t x = 0; x < n; x += CHUNK)
        chunk(s + 3 * x, d + 3 * x, std::min(CHUNK, n - x), table);
}

#if defined(__x86_64__)
ZIM_VBMI void ShiftRowVbmi(const uint8_t* s, uint8_t* d, size_t n, const uint8_t* table,
                           bool stream)
{
    const ZimPlaneIndex ix = ZimMakePlaneIndex();
    const ZimVectorTable t = ZimLoadTable(table);
    ZimMapPixels64(s, d, n, stream, [&](const ZimPixels64& p) ZIM_VBMI {
        const __m512i y = ZimLuminance(ix, p);
        const __m512i l = ZimLookup(t, y);
        const ZimPixels64 rise = ZimSpread(ix, _mm512_subs_epu8(l, y));
        const ZimPixels64 fall = ZimSpread(ix, _mm512_subs_epu8(y, l));
        ZimPixels64 q;
        for (unsigned v = 0; v < 3; ++v)
            q.part[v] = _mm512_subs_epu8(_mm512_adds_epu8(p.part[v], rise.part[v]), fall.part[v]);
        return q;
    });
}

ZIM_VBMI void GreyRowVbmi(const uint8_t* s, uint8_t* d, size_t n, const uint8_t* table, bool stream)
{
    const ZimPlaneIndex ix = ZimMakePlaneIndex();
    if (!table) {
        ZimMapPixels64(s, d, n, stream, [&](const ZimPixels64& p) ZIM_VBMI {
            return ZimSpread(ix, ZimLuminance(ix, p));
        });
        return;
    }
    const ZimVectorTable t = ZimLoadTable(table);
    ZimMapPixels64(s, d, n, stream, [&](const ZimPixels64& p) ZIM_VBMI {
        return ZimSpread(ix, ZimLookup(t, ZimLuminance(ix, p)));
    });
}

// ShiftRowAvx2 and GreyRowAvx2 with a table looked up by `Lookup`. A
// shift whose table never rises (falls) leaves the rise (fall) out: it
// would add (take away) 0 everywhere.
enum class Moves { BOTH, RISE, FALL };

template <Moves moves, class Lookup>
ZIM_AVX2 inline void ShiftRowWith(const uint8_t* s, uint8_t* d, size_t n, Lookup lookup)
{
    const ZimShuffleIndex32 ix = ZimMakeShuffleIndex32();
    ZimMapPixels32(s, d, n, [&](const ZimPixels32& p) ZIM_AVX2 {
        const __m256i y = ZimLuminance32(ix, p);
        const __m256i l = lookup(y);
        ZimPixels32 q = p;
        if (moves != Moves::FALL) {
            const ZimPixels32 rise = ZimSpread32(ix, _mm256_subs_epu8(l, y));
            for (unsigned v = 0; v < 3; ++v)
                q.part[v] = _mm256_adds_epu8(q.part[v], rise.part[v]);
        }
        if (moves != Moves::RISE) {
            const ZimPixels32 fall = ZimSpread32(ix, _mm256_subs_epu8(y, l));
            for (unsigned v = 0; v < 3; ++v)
                q.part[v] = _mm256_subs_epu8(q.part[v], fall.part[v]);
        }
        return q;
    });
}

template <class Lookup>
ZIM_AVX2 inline void GreyRowWith(const uint8_t* s, uint8_t* d, size_t n, Lookup lookup)
{
    const ZimShuffleIndex32 ix = ZimMakeShuffleIndex32();
    ZimMapPixels32(s, d, n, [&](const ZimPixels32& p) ZIM_AVX2 {
        return ZimSpread32(ix, lookup(ZimLuminance32(ix, p)));
    });
}

ZIM_AVX2 void ShiftRowAvx2(const uint8_t* s, uint8_t* d, size_t n, const uint8_t* table,
                           const ZimRowLines* lines)
{
    if (lines && lines->fits) {
        const ZimRowLineTable t = ZimLoadRowLines(*lines, table);
        auto lookup = [&](__m256i y) ZIM_AVX2 { return ZimRowLineLookup(t, y); };
        if (!lines->falls)
            ShiftRowWith<Moves::RISE>(s, d, n, lookup);
        else if (!lines->rises)
            ShiftRowWith<Moves::FALL>(s, d, n, lookup);
        else
            ShiftRowWith<Moves::BOTH>(s, d, n, lookup);
    } else {
        const ZimNibbleTable t = ZimLoadNibbleTable(table);
        ShiftRowWith<Moves::BOTH>(s, d, n,
                                  [&](__m256i y) ZIM_AVX2 { return ZimNibbleLookup(t, y); });
    }
}

ZIM_AVX2 void GreyRowAvx2(const uint8_t* s, uint8_t* d, size_t n, const uint8_t* table,
                          const ZimRowLines* lines)
{
    if (!table) {
        GreyRowWith(s, d, n, [&](__m256i y) ZIM_AVX2 { return y; });
    } else if (lines && lines->fits) {
        const ZimRowLineTable t = ZimLoadRowLines(*lines, table);
        GreyRowWith(s, d, n, [&](__m256i y) ZIM_AVX2 { return ZimRowLineLookup(t, y); });
    } else {
        const ZimNibbleTable t = ZimLoadNibbleTable(table);
        GreyRowWith(s, d, n, [&](__m256i y) ZIM_AVX2 { return ZimNibbleLookup(t, y); });
    }
}
#endif

} // namespace

void ZimLuminanceShiftRow(const uint8_t* in, uint8_t* out, size_t pixels, const uint8_t* table,
                          bool stream, const ZimRowLines* lines)
{
#if defined(__x86_64__)
    if (ZimHasVbmi()) {
        ShiftRowVbmi(in, out, pixels, table, stream);
        return;
    }
    if (ZimHasAvx2()) {
        ShiftRowAvx2(in, out, pixels, table, lines);
        return;
    }
#endif
    (void)stream;
    (void)lines;
    ForChunks(in, out, pixels, table, ShiftChunk);
}

void ZimGreyRow(const uint8_t* in, uint8_t* out, size_t pixels, const uint8_t* table, bool stream,
                const ZimRowLines* lines)
{
#if defined(__x86_64__)
    if (ZimHasVbmi()) {
        GreyRowVbmi(in, out, pixels, table, stream);
        return;
    }
    if (ZimHasAvx2()) {
        GreyRowAvx2(in, out, pixels, table, lines);
        return;
    }
#endif
    (void)stream;
    (void)lines;
    ForChunks(in, out, pixels, table, GreyChunk);
}

} // namespace zim
