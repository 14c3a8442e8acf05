// Byte-table lookups, with a vector path for processors that permute bytes.
//
// The vector path holds a table in four 64-byte registers: a permute of two
// of them looks up the low 7 bits of 64 indices at once (entries 0-127 or
// 128-255), and each index's top bit picks one of the two results. Whole
// blocks are read and written plainly (a store under a mask costs several
// times a plain one on some processors); a run's last partial block is read
// and written under a byte mask, so nothing outside the run is touched. On
// AVX2 a table is sixteen rows of sixteen entries, each looked up by a byte
// shuffle (ZimAvx2.h), 32 bytes a step, the ends a byte at a time. The
// result equals the byte-at-a-time loop.
#include "imageedit/engine/ZimLookup.h"

#include "imageedit/engine/ZimAvx2.h"
#include "imageedit/engine/ZimPixel.h"
#include "imageedit/engine/ZimRowKernel.h"
#include "imageedit/engine/ZimStreamStore.h"
#include "imageedit/engine/ZimVbmi.h"

#include <algorithm>

namespace zim {

namespace {

void LookupBytesScalar(const uint8_t* in, uint8_t* out, size_t n, const uint8_t* table)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = table[in[i]];
}

ZIM_ROW_KERNEL void ShiftChannelsScalar(const uint8_t* __restrict s, const uint8_t* __restrict y,
                                        const uint8_t* __restrict l, uint8_t* __restrict d,
                                        size_t n)
{
    for (size_t x = 0; x < n; ++x) {
        const int dy = l[x] - y[x];
        for (size_t c = 0; c < 3; ++c)
            d[3 * x + c] = ClampByte(s[3 * x + c] + dy);
    }
}

void LookupChannelsScalar(const uint8_t* in, uint8_t* out, size_t pixels, const uint8_t* blue,
                          const uint8_t* green, const uint8_t* red)
{
    for (size_t x = 0; x < pixels; ++x, in += 3, out += 3) {
        out[0] = blue[in[0]];
        out[1] = green[in[1]];
        out[2] = red[in[2]];
    }
}

// Entry i of a table through the line's integer form (as ZimLine tells).
uint8_t LineEntry(const ZimLine& line, unsigned i)
{
    const uint32_t u = (i * 256u * line.a) >> 16;
    const uint32_t w = std::min<uint32_t>(65535, u + line.b) >> 7;
    return uint8_t(std::min<uint32_t>(255, w > line.c ? w - line.c : 0));
}

// The offset b - 128 c that makes slope a give every entry, if one does:
// entry t needs 128 t <= u + offset < 128 (t + 1), where u is the slope's
// part; a 0 only needs u + offset < 128, a 255 only u + offset >= 128 x 255.
bool OffsetFor(const uint8_t* table, uint16_t a, int32_t& offset)
{
    int32_t lo = -(1 << 20), hi = 1 << 20;
    for (unsigned i = 0; i < 256; ++i) {
        const int32_t u = int32_t((i * 256u * a) >> 16), t = table[i];
        if (t > 0)
            lo = std::max(lo, 128 * t - u);
        if (t < 255)
            hi = std::min(hi, 128 * t + 127 - u);
        if (lo > hi)
            return false;
    }
    offset = lo;
    return true;
}

#if defined(__x86_64__)
// The first n bytes of a block, n below 64.
inline __mmask64 TailMask(size_t n)
{
    return (__mmask64(1) << n) - 1;
}

// block(v, phase) maps the 64 input bytes from run offset i, phase being
// i mod 3, to their output. With stream set, the blocks that fill a whole
// line of out are stored streaming; the bytes before out's first line
// boundary and after its last full line go plainly (under a mask).
template <class Block>
ZIM_VBMI inline void MapRun(const uint8_t* in, uint8_t* out, size_t n, bool stream, Block block)
{
    size_t i = 0;
    if (stream) {
        const size_t head = std::min(n, size_t(-reinterpret_cast<uintptr_t>(out) & 63));
        if (head) {
            const __mmask64 m = TailMask(head);
            _mm512_mask_storeu_epi8(out, m, block(_mm512_maskz_loadu_epi8(m, in), 0));
        }
        for (i = head; i + 64 <= n; i += 64)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(out + i),
                                block(_mm512_loadu_si512(in + i), i % 3));
    } else {
        for (; i + 64 <= n; i += 64)
            _mm512_storeu_si512(out + i, block(_mm512_loadu_si512(in + i), i % 3));
    }
    if (i < n) {
        const __mmask64 m = TailMask(n - i);
        _mm512_mask_storeu_epi8(out + i, m, block(_mm512_maskz_loadu_epi8(m, in + i), i % 3));
    }
}

ZIM_VBMI void LookupBytesVbmi(const uint8_t* in, uint8_t* out, size_t n, const uint8_t* table,
                              bool stream)
{
    const ZimVectorTable t = ZimLoadTable(table);
    MapRun(in, out, n, stream, [&](__m512i v, size_t) ZIM_VBMI { return ZimLookup(t, v); });
}

// Byte j of the run belongs to channel j mod 3: a block starting at a byte
// of phase p (its offset mod 3) has the channel pattern of phase p.
ZIM_VBMI void LookupChannelsVbmi(const uint8_t* in, uint8_t* out, size_t pixels,
                                 const uint8_t* blue, const uint8_t* green, const uint8_t* red,
                                 bool stream)
{
    const ZimVectorTable tb = ZimLoadTable(blue), tg = ZimLoadTable(green), tr = ZimLoadTable(red);
    __mmask64 isGreen[3] = {}, isRed[3] = {};
    for (unsigned phase = 0; phase < 3; ++phase)
        for (unsigned j = 0; j < 64; ++j) {
            const unsigned channel = (phase + j) % 3;
            isGreen[phase] |= __mmask64(channel == 1) << j;
            isRed[phase] |= __mmask64(channel == 2) << j;
        }
    MapRun(in, out, 3 * pixels, stream, [&](__m512i v, size_t phase) ZIM_VBMI {
        const __m512i r =
            _mm512_mask_blend_epi8(isGreen[phase], ZimLookup(tb, v), ZimLookup(tg, v));
        return _mm512_mask_blend_epi8(isRed[phase], r, ZimLookup(tr, v));
    });
}

// Stores a part of a 64-pixel step: to lies on a line boundary when stream is set.
ZIM_VBMI inline void StorePart(uint8_t* to, __m512i v, bool stream)
{
    if (stream)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(to), v);
    else
        _mm512_storeu_si512(to, v);
}

// 64 pixels a step: the rise l - y and the fall y - l of the 64 pixels, each
// saturated at 0, are spread over their three channel bytes by byte
// permutes; adding the rise and taking the fall away, both saturating, is
// the clamped sum. With stream set, the steps start at out's first line
// boundary and store streaming.
ZIM_VBMI void ShiftChannelsVbmi(const uint8_t* s, const uint8_t* y, const uint8_t* l, uint8_t* d,
                                size_t n, bool stream)
{
    const ZimPlaneIndex ix = ZimMakePlaneIndex();
    const size_t head = stream ? std::min(n, ZimFirstAlignedPixel(d)) : 0;
    ShiftChannelsScalar(s, y, l, d, head);
    size_t x = head;
    for (; x + 64 <= n; x += 64) {
        const __m512i yv = _mm512_loadu_si512(y + x), lv = _mm512_loadu_si512(l + x);
        const __m512i rise = _mm512_subs_epu8(lv, yv), fall = _mm512_subs_epu8(yv, lv);
        for (unsigned v = 0; v < 3; ++v) {
            const __m512i p = _mm512_loadu_si512(s + 3 * x + 64 * v);
            const __m512i r =
                _mm512_subs_epu8(_mm512_adds_epu8(p, ZimPermuteBytes(ix.spread[v], rise)),
                                 ZimPermuteBytes(ix.spread[v], fall));
            StorePart(d + 3 * x + 64 * v, r, stream);
        }
    }
    ShiftChannelsScalar(s + 3 * x, y + x, l + x, d + 3 * x, n - x);
}

// block(v, phase) maps the 32 input bytes from run offset i (phase i mod 3)
// to their output, stored plainly (as ZimMapPixels32: streaming 32-byte
// stores measured slower); the bytes after the last whole step go through
// `one(i)`.
template <class Block, class One>
ZIM_AVX2 inline void MapRun32(const uint8_t* in, uint8_t* out, size_t n, Block block, One one)
{
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + i),
            block(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), i % 3));
    for (; i < n; ++i)
        one(i);
}

ZIM_AVX2 void LookupBytesAvx2(const uint8_t* in, uint8_t* out, size_t n, const uint8_t* table)
{
    const ZimNibbleTable t = ZimLoadNibbleTable(table);
    MapRun32(
        in, out, n, [&](__m256i v, size_t) ZIM_AVX2 { return ZimNibbleLookup(t, v); },
        [&](size_t i) { out[i] = table[in[i]]; });
}

ZIM_AVX2 void LookupChannelsAvx2(const uint8_t* in, uint8_t* out, size_t pixels,
                                 const uint8_t* blue, const uint8_t* green, const uint8_t* red)
{
    const ZimNibbleTable tb = ZimLoadNibbleTable(blue), tg = ZimLoadNibbleTable(green),
                         tr = ZimLoadNibbleTable(red);
    // Byte j of a block of phase p belongs to channel (p + j) mod 3.
    alignas(32) uint8_t greenBytes[3][32], redBytes[3][32];
    for (unsigned phase = 0; phase < 3; ++phase)
        for (unsigned j = 0; j < 32; ++j) {
            const unsigned channel = (phase + j) % 3;
            greenBytes[phase][j] = channel == 1 ? 0xFF : 0;
            redBytes[phase][j] = channel == 2 ? 0xFF : 0;
        }
    __m256i isGreen[3], isRed[3];
    for (unsigned phase = 0; phase < 3; ++phase) {
        isGreen[phase] = _mm256_load_si256(reinterpret_cast<const __m256i*>(greenBytes[phase]));
        isRed[phase] = _mm256_load_si256(reinterpret_cast<const __m256i*>(redBytes[phase]));
    }
    const uint8_t* tables[3] = {blue, green, red};
    MapRun32(
        in, out, 3 * pixels,
        [&](__m256i v, size_t phase) ZIM_AVX2 {
            const __m256i r =
                _mm256_blendv_epi8(ZimNibbleLookup(tb, v), ZimNibbleLookup(tg, v), isGreen[phase]);
            return _mm256_blendv_epi8(r, ZimNibbleLookup(tr, v), isRed[phase]);
        },
        [&](size_t i) { out[i] = tables[i % 3][in[i]]; });
}
#endif

#if defined(__x86_64__)
// 32 bytes a step: each byte taken into the high byte of a word (256 i),
// the high half of its product with a (256 i a >> 16), then b added and
// the shift and c taken away, all saturating, and the words packed back
// with the clamp to 0..255.
ZIM_AVX2 void LookupLineAvx2(const uint8_t* in, uint8_t* out, size_t n, const ZimLine& line)
{
    const __m256i zero = _mm256_setzero_si256(), a = _mm256_set1_epi16(int16_t(line.a)),
                  b = _mm256_set1_epi16(int16_t(line.b)), c = _mm256_set1_epi16(int16_t(line.c));
    auto half = [&](__m256i w) ZIM_AVX2 {
        return _mm256_subs_epu16(
            _mm256_srli_epi16(_mm256_adds_epu16(_mm256_mulhi_epu16(w, a), b), 7), c);
    };
    MapRun32(
        in, out, n,
        [&](__m256i v, size_t) ZIM_AVX2 {
            return _mm256_packus_epi16(half(_mm256_unpacklo_epi8(zero, v)),
                                       half(_mm256_unpackhi_epi8(zero, v)));
        },
        [&](size_t i) { out[i] = LineEntry(line, in[i]); });
}
#endif

} // namespace

ZimRowLines ZimFitRowLines(const uint8_t* table)
{
    ZimRowLines lines;
    for (unsigned h = 0; h < 16; ++h) {
        const uint8_t* row = table + 16 * h;
        bool found = false;
        for (int slope = 0; slope < 128 && !found; ++slope) {
            // The offset o must give row[l] - row[0] = (slope l + o) >> 6.
            int lo = 0, hi = 127;
            for (int l = 0; l < 16 && lo <= hi; ++l) {
                const int d = row[l] - row[0];
                lo = std::max(lo, 64 * d - slope * l);
                hi = std::min(hi, 64 * d + 63 - slope * l);
            }
            if (lo <= hi) {
                lines.base[h] = row[0];
                lines.slope[h] = uint8_t(slope);
                lines.offset[h] = uint8_t(lo);
                found = true;
            }
        }
        if (!found) {
            if (lines.steepCount == ZimRowLines::MAX_STEEP)
                return {};
            lines.steep[lines.steepCount++] = uint8_t(h);
        }
    }
    for (unsigned i = 0; i < 256; ++i) {
        lines.rises |= table[i] > i;
        lines.falls |= table[i] < i;
    }
    lines.fits = true;
    return lines;
}

ZimLine ZimFitLine(const uint8_t* table)
{
    // The slope lies within a step of the rise between the first and the
    // last entries strictly inside 0..255; the slopes of that range are
    // tried from its middle outwards.
    int first = -1, last = -1;
    for (int i = 0; i < 256; ++i)
        if (table[i] > 0 && table[i] < 255) {
            if (first < 0)
                first = i;
            last = i;
        }
    int32_t mid = 0, reach = 0; // slopes a in units of 1/32768
    if (last > first) {
        const int32_t span = last - first, rise = table[last] - table[first];
        mid = rise * 32768 / span;
        reach = 32768 / span + 1;
    } else {
        reach = 32768; // at most one entry inside: any slope up to 1
    }
    constexpr int32_t MAX_TRIES = 4096;
    ZimLine line;
    for (int32_t step = 0; step <= reach && step < MAX_TRIES; ++step)
        for (int32_t a : {mid - step, mid + step}) {
            int32_t offset = 0;
            if (a < 0 || a > 65535 || !OffsetFor(table, uint16_t(a), offset))
                continue;
            const int32_t c = offset < 0 ? (-offset + 127) / 128 : 0;
            if (c > 255 || offset + 128 * c > 65535)
                continue;
            line = {true, uint16_t(a), uint16_t(offset + 128 * c), uint16_t(c)};
            for (unsigned i = 0; i < 256 && line.fits; ++i)
                line.fits = LineEntry(line, i) == table[i];
            if (line.fits)
                return line;
        }
    return {};
}

void ZimLookupLineBytes(const uint8_t* in, uint8_t* out, size_t n, const uint8_t* table,
                        const ZimLine& line, bool stream)
{
#if defined(__x86_64__)
    if (line.fits && ZimHasAvx2() && !ZimHasVbmi()) {
        LookupLineAvx2(in, out, n, line);
        return;
    }
#endif
    ZimLookupBytes(in, out, n, table, stream);
}

void ZimLookupBytes(const uint8_t* in, uint8_t* out, size_t n, const uint8_t* table, bool stream)
{
#if defined(__x86_64__)
    if (ZimHasVbmi()) {
        LookupBytesVbmi(in, out, n, table, stream);
        return;
    }
    if (ZimHasAvx2()) {
        LookupBytesAvx2(in, out, n, table);
        return;
    }
#endif
    LookupBytesScalar(in, out, n, table);
}

void ZimLookupChannels(const uint8_t* in, uint8_t* out, size_t pixels, const uint8_t* blue,
                       const uint8_t* green, const uint8_t* red, bool stream)
{
#if defined(__x86_64__)
    if (ZimHasVbmi()) {
        LookupChannelsVbmi(in, out, pixels, blue, green, red, stream);
        return;
    }
    if (ZimHasAvx2()) {
        LookupChannelsAvx2(in, out, pixels, blue, green, red);
        return;
    }
#endif
    LookupChannelsScalar(in, out, pixels, blue, green, red);
}

void ZimShiftChannels(const uint8_t* in, const uint8_t* y, const uint8_t* l, uint8_t* out,
                      size_t pixels, bool stream)
{
#if defined(__x86_64__)
    if (ZimHasVbmi()) {
        ShiftChannelsVbmi(in, y, l, out, pixels, stream);
        return;
    }
#endif
    ShiftChannelsScalar(in, y, l, out, pixels);
}

} // namespace zim
