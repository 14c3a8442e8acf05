// Building blocks of the row kernels that run on AVX2 byte shuffles, for
// processors without AVX-512 byte permutes: 256-entry table lookups from
// sixteen-entry shuffles, and the split of 32 pixels into their channel
// planes and back.
//
// Only for x86-64 sources that check ZimHasAvx2() before calling a function
// marked ZIM_AVX2.
#pragma once

#if defined(__x86_64__)

#include "imageedit/engine/ZimCpu.h"
#include "imageedit/engine/ZimStreamStore.h"

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#define ZIM_AVX2 __attribute__((target("avx2")))

namespace zim {

inline bool ZimHasAvx2()
{
    return ZimGetVectorLevel() >= ZimVectorLevel::AVX2;
}

// A 256-entry byte table as sixteen rows of sixteen (row r: entries 16 r ..
// 16 r + 15), each row held XORed with the row before it within its half
// (rows 0 and 8 as they are), in both lanes.
struct ZimNibbleTable {
    __m256i row[16];
};

ZIM_AVX2 inline ZimNibbleTable ZimLoadNibbleTable(const uint8_t* table)
{
    ZimNibbleTable t;
    for (unsigned r = 0; r < 16; ++r) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * r));
        if (r % 8 != 0)
            v = _mm_xor_si128(
                v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * (r - 1))));
        t.row[r] = _mm256_broadcastsi128_si256(v);
    }
    return t;
}

// table[index] for 32 bytes. A shuffle looks up an index's low four bits
// and gives 0 where the index byte's top bit is set. For indices below 128,
// index - 16 k (signed, saturating) keeps the top bit clear exactly for the
// rows k up to the index's own row (and indices of 128 and above stay
// negative), so the XOR of the rows' shuffles is the row's own entry: the
// rows are stored XORed with their predecessors. Indices of 128 and above
// go the same way with their top bit flipped and the upper eight rows.
ZIM_AVX2 inline __m256i ZimNibbleLookup(const ZimNibbleTable& t, __m256i index)
{
    const __m256i step = _mm256_set1_epi8(16);
    __m256i lo = index, hi = _mm256_xor_si256(index, _mm256_set1_epi8(char(0x80)));
    __m256i r = _mm256_setzero_si256();
    for (unsigned k = 0; k < 8; ++k) {
        r = _mm256_xor_si256(r, _mm256_shuffle_epi8(t.row[k], lo));
        r = _mm256_xor_si256(r, _mm256_shuffle_epi8(t.row[8 + k], hi));
        lo = _mm256_subs_epi8(lo, step);
        hi = _mm256_subs_epi8(hi, step);
    }
    return r;
}

// 32 pixels (96 bytes) as three registers whose lanes hold 16 pixels each:
// lane 0 pixels 0..15, lane 1 pixels 16..31; part[v] lane l holds bytes
// 16 v .. 16 v + 15 of its lane's 48.
struct ZimPixels32 {
    __m256i part[3];
};

ZIM_AVX2 inline ZimPixels32 ZimLoadPixels32(const uint8_t* s)
{
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 64));
    // Sixteen-byte blocks B0..B5 of the 96 bytes: a = B0 B1, b = B2 B3, c = B4 B5.
    return {{_mm256_permute2x128_si256(a, b, 0x30),   // B0 B3
             _mm256_permute2x128_si256(a, c, 0x21),   // B1 B4
             _mm256_permute2x128_si256(b, c, 0x30)}}; // B2 B5
}

// The 96 bytes back in memory order; `stream` for 32-byte aligned d.
ZIM_AVX2 inline void ZimStorePixels32(uint8_t* d, const ZimPixels32& p, bool stream)
{
    const __m256i o[3] = {_mm256_permute2x128_si256(p.part[0], p.part[1], 0x20),  // B0 B1
                          _mm256_permute2x128_si256(p.part[2], p.part[0], 0x30),  // B2 B3
                          _mm256_permute2x128_si256(p.part[1], p.part[2], 0x31)}; // B4 B5
    for (unsigned v = 0; v < 3; ++v) {
        auto* to = reinterpret_cast<__m256i*>(d + 32 * v);
        if (stream)
            _mm256_stream_si256(to, o[v]);
        else
            _mm256_storeu_si256(to, o[v]);
    }
}

// The shuffles between the two forms, per lane: gather[c][v] byte k picks
// channel c of pixel k from part v (or gives 0: the pixel's byte is in
// another part); spread[v] byte k = (16 v + k) / 3 gives each channel byte
// of part v its pixel.
struct ZimShuffleBytes32 {
    alignas(32) uint8_t gather[3][3][32];
    alignas(32) uint8_t spread[3][32];
};

constexpr ZimShuffleBytes32 ZimMakeShuffleBytes32()
{
    ZimShuffleBytes32 b{};
    for (unsigned lane = 0; lane < 2; ++lane)
        for (unsigned k = 0; k < 16; ++k) {
            for (unsigned c = 0; c < 3; ++c) {
                const unsigned at = 3 * k + c;
                for (unsigned v = 0; v < 3; ++v)
                    b.gather[c][v][16 * lane + k] = at / 16 == v ? uint8_t(at % 16) : 0x80;
            }
            for (unsigned v = 0; v < 3; ++v)
                b.spread[v][16 * lane + k] = uint8_t((16 * v + k) / 3);
        }
    return b;
}

inline constexpr ZimShuffleBytes32 ZIM_SHUFFLE_BYTES_32 = ZimMakeShuffleBytes32();

struct ZimShuffleIndex32 {
    __m256i gather[3][3];
    __m256i spread[3];
};

ZIM_AVX2 inline ZimShuffleIndex32 ZimMakeShuffleIndex32()
{
    ZimShuffleIndex32 ix;
    for (unsigned v = 0; v < 3; ++v) {
        for (unsigned c = 0; c < 3; ++c)
            ix.gather[c][v] = _mm256_load_si256(
                reinterpret_cast<const __m256i*>(ZIM_SHUFFLE_BYTES_32.gather[c][v]));
        ix.spread[v] =
            _mm256_load_si256(reinterpret_cast<const __m256i*>(ZIM_SHUFFLE_BYTES_32.spread[v]));
    }
    return ix;
}

// Channel c (0 blue, 1 green, 2 red) of the 32 pixels, one byte each, in
// the pixels' order.
ZIM_AVX2 inline __m256i ZimPlane32(const ZimShuffleIndex32& ix, const ZimPixels32& p, unsigned c)
{
    return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(p.part[0], ix.gather[c][0]),
                                           _mm256_shuffle_epi8(p.part[1], ix.gather[c][1])),
                           _mm256_shuffle_epi8(p.part[2], ix.gather[c][2]));
}

// Y = (28 B + 151 G + 77 R) >> 8 of 32 pixels, exact in 16 bits: the even
// pixels' sums in the words' low bytes, shifted down; the odd pixels' with
// Y in the words' high bytes.
ZIM_AVX2 inline __m256i ZimLuminance32(const ZimShuffleIndex32& ix, const ZimPixels32& p)
{
    const __m256i lowByte = _mm256_set1_epi16(0x00FF);
    const __m256i b = ZimPlane32(ix, p, 0), g = ZimPlane32(ix, p, 1), r = ZimPlane32(ix, p, 2);
    const __m256i wb = _mm256_set1_epi16(28), wg = _mm256_set1_epi16(151),
                  wr = _mm256_set1_epi16(77);
    auto weigh = [&](__m256i bv, __m256i gv, __m256i rv) ZIM_AVX2 {
        return _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(bv, wb), _mm256_mullo_epi16(gv, wg)),
            _mm256_mullo_epi16(rv, wr));
    };
    const __m256i even = weigh(_mm256_and_si256(b, lowByte), _mm256_and_si256(g, lowByte),
                               _mm256_and_si256(r, lowByte));
    const __m256i odd =
        weigh(_mm256_srli_epi16(b, 8), _mm256_srli_epi16(g, 8), _mm256_srli_epi16(r, 8));
    return _mm256_or_si256(_mm256_srli_epi16(even, 8), _mm256_andnot_si256(lowByte, odd));
}

// One byte per pixel spread over the three channel bytes of 32 pixels.
ZIM_AVX2 inline ZimPixels32 ZimSpread32(const ZimShuffleIndex32& ix, __m256i perPixel)
{
    ZimPixels32 p;
    for (unsigned v = 0; v < 3; ++v)
        p.part[v] = _mm256_shuffle_epi8(perPixel, ix.spread[v]);
    return p;
}

// fn(ZimPixels32) -> ZimPixels32 over a row of n pixels from s to d, 32 a
// step. The ends (and with stream set, the pixels before d's first line
// boundary, after which the steps store streaming) go through a staging
// block, so nothing outside the row is read or written.
template <class Fn>
ZIM_AVX2 inline void ZimMapPixels32(const uint8_t* s, uint8_t* d, size_t n, bool stream, Fn fn)
{
    auto partial = [&](const uint8_t* from, uint8_t* to, size_t pixels) ZIM_AVX2 {
        alignas(32) uint8_t in[96] = {}, out[96];
        __builtin_memcpy(in, from, 3 * pixels);
        ZimStorePixels32(out, fn(ZimLoadPixels32(in)), false);
        __builtin_memcpy(to, out, 3 * pixels);
    };
    size_t x = 0;
    if (stream) {
        x = ZimFirstAlignedPixel(d);
        if (x > n)
            x = n;
        for (size_t done = 0; done < x; done += 32)
            partial(s + 3 * done, d + 3 * done, x - done < 32 ? x - done : 32);
    }
    for (; x + 32 <= n; x += 32)
        ZimStorePixels32(d + 3 * x, fn(ZimLoadPixels32(s + 3 * x)), stream);
    if (x < n)
        partial(s + 3 * x, d + 3 * x, n - x);
}

} // namespace zim

#endif
