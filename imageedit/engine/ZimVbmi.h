// Building blocks of the row kernels that run on AVX-512 VBMI byte permutes:
// 64-byte table lookups, the split of 64 pixels into their channel planes
// and back, and the spread of one byte per pixel over a pixel's channels.
//
// Only for x86-64 sources that check ZimHasVbmi() before calling a function
// marked ZIM_VBMI.
#pragma once

#if defined(__x86_64__)

#include "imageedit/engine/ZimCpu.h"
#include "imageedit/engine/ZimStreamStore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#define ZIM_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace zim {

inline bool ZimHasVbmi()
{
    return ZimGetVectorLevel() >= ZimVectorLevel::VBMI;
}

// A 256-entry byte table in four registers of 64 entries each.
struct ZimVectorTable {
    __m512i part[4];
};

ZIM_VBMI inline ZimVectorTable ZimLoadTable(const uint8_t* table)
{
    ZimVectorTable t;
    for (int i = 0; i < 4; ++i)
        t.part[i] = _mm512_loadu_si512(table + 64 * i);
    return t;
}

// table[index] for 64 bytes: a permute of two parts looks up the low 7 bits
// (entries 0-127 or 128-255), each index's top bit picks one of the two.
ZIM_VBMI inline __m512i ZimLookup(const ZimVectorTable& t, __m512i index)
{
    const __m512i low = _mm512_permutex2var_epi8(t.part[0], index, t.part[1]);
    const __m512i high = _mm512_permutex2var_epi8(t.part[2], index, t.part[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
}

// Byte k of the result is byte index[k] of v (vpermb; written with an
// all-ones zero mask, which GCC's unmasked form warns about).
ZIM_VBMI inline __m512i ZimPermuteBytes(__m512i index, __m512i v)
{
    return _mm512_maskz_permutexvar_epi8(~__mmask64(0), index, v);
}

// 64 pixels are 192 bytes, three registers. pixels[v] holds bytes 64 v ..
// 64 v + 63; plane[c] byte k is channel c of pixel k (0 blue, 1 green, 2 red).
struct ZimPixels64 {
    __m512i part[3];
};

// The permutes between the two forms: gather[c] byte k = 3 k + c picks a
// channel out of the 192 bytes (bit 6 of its low 7 bits: second register;
// the bytes at 128 and above come from the third, fromThird[c]); spread[v]
// byte k = (64 v + k) / 3 gives each channel byte of part v its pixel.
struct ZimPlaneIndex {
    __m512i gather[3];
    __mmask64 fromThird[3];
    __m512i spread[3];
};

// The bytes of those permutes, made once when the program is compiled (a
// kernel called per row only loads them).
struct ZimPlaneBytes {
    alignas(64) uint8_t gather[3][64];
    alignas(64) uint8_t spread[3][64];
    uint64_t fromThird[3];
};

constexpr ZimPlaneBytes ZimMakePlaneBytes()
{
    ZimPlaneBytes b{};
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned k = 0; k < 64; ++k) {
            b.gather[c][k] = uint8_t(3 * k + c);
            b.fromThird[c] |= uint64_t(3 * k + c >= 128) << k;
            b.spread[c][k] = uint8_t((64 * c + k) / 3);
        }
    return b;
}

inline constexpr ZimPlaneBytes ZIM_PLANE_BYTES = ZimMakePlaneBytes();

ZIM_VBMI inline ZimPlaneIndex ZimMakePlaneIndex()
{
    ZimPlaneIndex ix;
    for (unsigned c = 0; c < 3; ++c) {
        ix.gather[c] = _mm512_load_si512(ZIM_PLANE_BYTES.gather[c]);
        ix.spread[c] = _mm512_load_si512(ZIM_PLANE_BYTES.spread[c]);
        ix.fromThird[c] = ZIM_PLANE_BYTES.fromThird[c];
    }
    return ix;
}

// Channel c of 64 pixels, one byte per pixel.
ZIM_VBMI inline __m512i ZimPlane(const ZimPlaneIndex& ix, const ZimPixels64& p, unsigned c)
{
    const __m512i low = _mm512_permutex2var_epi8(p.part[0], ix.gather[c], p.part[1]);
    return _mm512_mask_permutexvar_epi8(low, ix.fromThird[c], ix.gather[c], p.part[2]);
}

// Y = (28 B + 151 G + 77 R) >> 8 of 64 pixels. The sums fit 16 bits: the
// even pixels' sums are formed in the words' low bytes and shifted down,
// the odd pixels' land with Y in the words' high bytes.
ZIM_VBMI inline __m512i ZimLuminance(const ZimPlaneIndex& ix, const ZimPixels64& p)
{
    const __m512i lowByte = _mm512_set1_epi16(0x00FF);
    const __m512i b = ZimPlane(ix, p, 0), g = ZimPlane(ix, p, 1), r = ZimPlane(ix, p, 2);
    const __m512i wb = _mm512_set1_epi16(28), wg = _mm512_set1_epi16(151),
                  wr = _mm512_set1_epi16(77);
    auto weigh = [&](__m512i bv, __m512i gv, __m512i rv) ZIM_VBMI {
        return _mm512_add_epi16(
            _mm512_add_epi16(_mm512_mullo_epi16(bv, wb), _mm512_mullo_epi16(gv, wg)),
            _mm512_mullo_epi16(rv, wr));
    };
    const __m512i even = weigh(_mm512_and_si512(b, lowByte), _mm512_and_si512(g, lowByte),
                               _mm512_and_si512(r, lowByte));
    const __m512i odd =
        weigh(_mm512_srli_epi16(b, 8), _mm512_srli_epi16(g, 8), _mm512_srli_epi16(r, 8));
    // Low bytes from the shifted even sums, high bytes from the odd sums
    // (0xCA: mask ? second : third, bit by bit).
    return _mm512_ternarylogic_epi32(lowByte, _mm512_srli_epi16(even, 8), odd, 0xCA);
}

// One byte per pixel spread over the three channel bytes of 64 pixels.
ZIM_VBMI inline ZimPixels64 ZimSpread(const ZimPlaneIndex& ix, __m512i perPixel)
{
    ZimPixels64 p;
    for (unsigned v = 0; v < 3; ++v)
        p.part[v] = ZimPermuteBytes(ix.spread[v], perPixel);
    return p;
}

// The byte mask of the first n bytes of a register, n at most 64.
inline __mmask64 ZimFirstBytes(size_t n)
{
    return n >= 64 ? ~__mmask64(0) : (__mmask64(1) << n) - 1;
}

// The first `pixels` pixels (at most 64) at s; the rest of the registers is 0.
ZIM_VBMI inline ZimPixels64 ZimLoadPixels(const uint8_t* s, size_t pixels)
{
    ZimPixels64 p;
    for (unsigned v = 0; v < 3; ++v) {
        const size_t done = 64 * v, bytes = 3 * pixels;
        const size_t n = bytes > done ? bytes - done : 0;
        p.part[v] = _mm512_maskz_loadu_epi8(ZimFirstBytes(n), s + done);
    }
    return p;
}

// Stores the first `pixels` pixels (at most 64) of p at d, nothing beyond.
ZIM_VBMI inline void ZimStorePixels(uint8_t* d, const ZimPixels64& p, size_t pixels)
{
    for (unsigned v = 0; v < 3; ++v) {
        const size_t done = 64 * v, bytes = 3 * pixels;
        if (bytes > done)
            _mm512_mask_storeu_epi8(d + done, ZimFirstBytes(bytes - done), p.part[v]);
    }
}

// fn(ZimPixels64) -> ZimPixels64 over a row of n pixels from s to d, 64 a
// step; whole steps load and store plainly (a store under a mask costs
// several times a plain one on some processors), the ends under masks. With
// stream set, the steps start at d's first line boundary and store
// streaming (ZimStreamStore.h; the walk fences).
template <class Fn>
ZIM_VBMI inline void ZimMapPixels64(const uint8_t* s, uint8_t* d, size_t n, bool stream, Fn fn)
{
    size_t x = 0;
    if (stream) {
        const size_t head = std::min(n, ZimFirstAlignedPixel(d));
        if (head)
            ZimStorePixels(d, fn(ZimLoadPixels(s, head)), head);
        for (x = head; x + 64 <= n; x += 64) {
            ZimPixels64 p;
            for (unsigned v = 0; v < 3; ++v)
                p.part[v] = _mm512_loadu_si512(s + 3 * x + 64 * v);
            const ZimPixels64 q = fn(p);
            for (unsigned v = 0; v < 3; ++v)
                _mm512_stream_si512(reinterpret_cast<__m512i*>(d + 3 * x + 64 * v), q.part[v]);
        }
    } else {
        for (; x + 64 <= n; x += 64) {
            ZimPixels64 p;
            for (unsigned v = 0; v < 3; ++v)
                p.part[v] = _mm512_loadu_si512(s + 3 * x + 64 * v);
            const ZimPixels64 q = fn(p);
            for (unsigned v = 0; v < 3; ++v)
                _mm512_storeu_si512(d + 3 * x + 64 * v, q.part[v]);
        }
    }
    if (x < n)
        ZimStorePixels(d + 3 * x, fn(ZimLoadPixels(s + 3 * x, n - x)), n - x);
}

} // namespace zim

#endif
