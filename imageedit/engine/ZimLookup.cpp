// Byte-table lookups, with a vector path for processors that permute bytes.
//
// The vector path holds a table in four 64-byte registers: a permute of two
// of them looks up the low 7 bits of 64 indices at once (entries 0-127 or
// 128-255), and each index's top bit picks one of the two results. A run's
// last partial block is read and written under a byte mask, so nothing
// outside the run is touched. The result equals the byte-at-a-time loop.
#include "imageedit/engine/ZimLookup.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zim {

namespace {

void LookupBytesScalar(const uint8_t* in, uint8_t* out, size_t n, const uint8_t* table)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = table[in[i]];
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

#if defined(__x86_64__)
#define ZIM_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// A table in four registers of 64 entries each.
struct VectorTable {
    __m512i part[4];
};

ZIM_VBMI VectorTable LoadTable(const uint8_t* table)
{
    VectorTable t;
    for (int i = 0; i < 4; ++i)
        t.part[i] = _mm512_loadu_si512(table + 64 * i);
    return t;
}

ZIM_VBMI inline __m512i Lookup(const VectorTable& t, __m512i index)
{
    const __m512i low = _mm512_permutex2var_epi8(t.part[0], index, t.part[1]);
    const __m512i high = _mm512_permutex2var_epi8(t.part[2], index, t.part[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
}

// Bytes i .. i + 63 of a run of n, or fewer at its end.
inline __mmask64 BlockMask(size_t i, size_t n)
{
    const size_t left = n - i;
    return left >= 64 ? ~__mmask64(0) : (__mmask64(1) << left) - 1;
}

ZIM_VBMI void LookupBytesVbmi(const uint8_t* in, uint8_t* out, size_t n, const uint8_t* table)
{
    const VectorTable t = LoadTable(table);
    for (size_t i = 0; i < n; i += 64) {
        const __mmask64 m = BlockMask(i, n);
        const __m512i v = _mm512_maskz_loadu_epi8(m, in + i);
        _mm512_mask_storeu_epi8(out + i, m, Lookup(t, v));
    }
}

// Byte j of the run belongs to channel j mod 3. A block starts at a multiple
// of 64, which is 1 more than a multiple of 3, so the channel pattern of
// block k is that of block 0 moved on by k mod 3 bytes.
ZIM_VBMI void LookupChannelsVbmi(const uint8_t* in, uint8_t* out, size_t pixels,
                                 const uint8_t* blue, const uint8_t* green, const uint8_t* red)
{
    const VectorTable tb = LoadTable(blue), tg = LoadTable(green), tr = LoadTable(red);
    __mmask64 isGreen[3] = {}, isRed[3] = {};
    for (unsigned phase = 0; phase < 3; ++phase)
        for (unsigned j = 0; j < 64; ++j) {
            const unsigned channel = (phase + j) % 3;
            isGreen[phase] |= __mmask64(channel == 1) << j;
            isRed[phase] |= __mmask64(channel == 2) << j;
        }
    const size_t n = 3 * pixels;
    for (size_t i = 0, phase = 0; i < n; i += 64, phase = (phase + 1) % 3) {
        const __mmask64 m = BlockMask(i, n);
        const __m512i v = _mm512_maskz_loadu_epi8(m, in + i);
        __m512i r = _mm512_mask_blend_epi8(isGreen[phase], Lookup(tb, v), Lookup(tg, v));
        r = _mm512_mask_blend_epi8(isRed[phase], r, Lookup(tr, v));
        _mm512_mask_storeu_epi8(out + i, m, r);
    }
}

bool HasByteLookup()
{
    static const bool has = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
}
#endif

} // namespace

void ZimLookupBytes(const uint8_t* in, uint8_t* out, size_t n, const uint8_t* table)
{
#if defined(__x86_64__)
    if (HasByteLookup()) {
        LookupBytesVbmi(in, out, n, table);
        return;
    }
#endif
    LookupBytesScalar(in, out, n, table);
}

void ZimLookupChannels(const uint8_t* in, uint8_t* out, size_t pixels, const uint8_t* blue,
                       const uint8_t* green, const uint8_t* red)
{
#if defined(__x86_64__)
    if (HasByteLookup()) {
        LookupChannelsVbmi(in, out, pixels, blue, green, red);
        return;
    }
#endif
    LookupChannelsScalar(in, out, pixels, blue, green, red);
}

} // namespace zim
