// Building blocks of the row kernels that run on AVX2 byte shuffles, for
// processors without AVX-512 byte permutes: 256-entry table lookups from
// sixteen-entry shuffles (or, for tables made of short straight lines, the
// lines computed), the luminance of 32 pixels from byte pairs of their
// channels, and a byte per pixel spread back over the channels.
//
// Only for x86-64 sources that check ZimHasAvx2() before calling a function
// marked ZIM_AVX2.
#pragma once

#if defined(__x86_64__)

#include "imageedit/engine/ZimCpu.h"
#include "imageedit/engine/ZimLookup.h"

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
// 16 r + 15), each row in both lanes.
struct ZimNibbleTable {
    __m256i row[16];
};

// Sixteen bytes in both lanes.
ZIM_AVX2 inline __m256i ZimBroadcastRow(const uint8_t* bytes)
{
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

ZIM_AVX2 inline ZimNibbleTable ZimLoadNibbleTable(const uint8_t* table)
{
    ZimNibbleTable t;
    for (unsigned r = 0; r < 16; ++r)
        t.row[r] = ZimBroadcastRow(table + 16 * r);
    return t;
}

// table[index] for 32 bytes: each row looked up by the index's low four
// bits, then the sixteen answers narrowed to one by the index's high four
// bits, a bit per level of byte blends (a blend takes a byte's top bit, so
// bit b of the index is shifted up to bit 7 for its level). The tree is
// walked depth first, which keeps few answers live at a time: with all
// sixteen made first they no longer fit the registers.
ZIM_AVX2 inline __m256i ZimNibbleLookup(const ZimNibbleTable& t, __m256i index)
{
    const __m256i low = _mm256_and_si256(index, _mm256_set1_epi8(0x0F));
    const __m256i bit4 = _mm256_slli_epi16(index, 3), bit5 = _mm256_slli_epi16(index, 2),
                  bit6 = _mm256_slli_epi16(index, 1);
    auto two = [&](unsigned r) ZIM_AVX2 {
        return _mm256_blendv_epi8(_mm256_shuffle_epi8(t.row[r], low),
                                  _mm256_shuffle_epi8(t.row[r + 1], low), bit4);
    };
    auto four = [&](unsigned r) ZIM_AVX2 { return _mm256_blendv_epi8(two(r), two(r + 2), bit5); };
    auto eight = [&](unsigned r)
                     ZIM_AVX2 { return _mm256_blendv_epi8(four(r), four(r + 4), bit6); };
    return _mm256_blendv_epi8(eight(0), eight(8), index);
}

// ZimRowLines in registers: the rows' bases, slopes and offsets as
// sixteen-entry shuffles, the steep rows whole; unused steep slots hold row
// 16, which no index has.
struct ZimRowLineTable {
    __m256i base, slope, offset;
    __m256i steepRow[ZimRowLines::MAX_STEEP];
    __m256i steepIndex[ZimRowLines::MAX_STEEP];
};

ZIM_AVX2 inline ZimRowLineTable ZimLoadRowLines(const ZimRowLines& lines, const uint8_t* table)
{
    ZimRowLineTable t;
    const auto row = ZimBroadcastRow;
    t.base = row(lines.base);
    t.slope = row(lines.slope);
    t.offset = row(lines.offset);
    for (unsigned k = 0; k < ZimRowLines::MAX_STEEP; ++k) {
        const bool used = k < lines.steepCount;
        t.steepRow[k] = used ? row(table + 16 * lines.steep[k]) : _mm256_setzero_si256();
        t.steepIndex[k] = _mm256_set1_epi8(char(used ? lines.steep[k] : 16));
    }
    return t;
}

// table[index] for 32 bytes through the row lines: the pairs (l, 1) and
// (slope, offset) of each byte multiplied and summed in 16 bits
// (vpmaddubsw: at most 15 x 127 + 127), shifted, added to the row's base;
// then the steep rows' own entries where the index lies in one.
ZIM_AVX2 inline __m256i ZimRowLineLookup(const ZimRowLineTable& t, __m256i index)
{
    const __m256i nibble = _mm256_set1_epi8(0x0F), ones = _mm256_set1_epi8(1);
    const __m256i low = _mm256_and_si256(index, nibble);
    const __m256i row = _mm256_and_si256(_mm256_srli_epi16(index, 4), nibble);
    const __m256i slope = _mm256_shuffle_epi8(t.slope, row);
    const __m256i offset = _mm256_shuffle_epi8(t.offset, row);
    const __m256i lo =
        _mm256_maddubs_epi16(_mm256_unpacklo_epi8(low, ones), _mm256_unpacklo_epi8(slope, offset));
    const __m256i hi =
        _mm256_maddubs_epi16(_mm256_unpackhi_epi8(low, ones), _mm256_unpackhi_epi8(slope, offset));
    __m256i r =
        _mm256_add_epi8(_mm256_shuffle_epi8(t.base, row),
                        _mm256_packus_epi16(_mm256_srli_epi16(lo, 6), _mm256_srli_epi16(hi, 6)));
    for (unsigned k = 0; k < ZimRowLines::MAX_STEEP; ++k)
        r = _mm256_blendv_epi8(r, _mm256_shuffle_epi8(t.steepRow[k], low),
                               _mm256_cmpeq_epi8(row, t.steepIndex[k]));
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
ZIM_AVX2 inline void ZimStorePixels32(uint8_t* d, const ZimPixels32& p, bool stream = false)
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

// The shuffles out of and back into the pixel form, per lane. pair[w][h][v]
// byte 2 m + e picks from part v a channel of pixel 8 h + m of the lane
// (or gives 0: that byte is in another part): blue (e = 0) and green
// (e = 1) for w = 0, red and green for w = 1. spread[v] byte k =
// (16 v + k) / 3 gives each channel byte of part v its pixel.
struct ZimShuffleBytes32 {
    alignas(32) uint8_t pair[2][2][3][32];
    alignas(32) uint8_t spread[3][32];
};

constexpr ZimShuffleBytes32 ZimMakeShuffleBytes32()
{
    ZimShuffleBytes32 b{};
    constexpr unsigned CHANNEL[2][2] = {{0, 1}, {2, 1}};
    for (unsigned lane = 0; lane < 2; ++lane)
        for (unsigned k = 0; k < 16; ++k) {
            for (unsigned w = 0; w < 2; ++w)
                for (unsigned h = 0; h < 2; ++h) {
                    const unsigned at = 3 * (8 * h + k / 2) + CHANNEL[w][k % 2];
                    for (unsigned v = 0; v < 3; ++v)
                        b.pair[w][h][v][16 * lane + k] = at / 16 == v ? uint8_t(at % 16) : 0x80;
                }
            for (unsigned v = 0; v < 3; ++v)
                b.spread[v][16 * lane + k] = uint8_t((16 * v + k) / 3);
        }
    return b;
}

inline constexpr ZimShuffleBytes32 ZIM_SHUFFLE_BYTES_32 = ZimMakeShuffleBytes32();

struct ZimShuffleIndex32 {
    __m256i pair[2][2][3];
    __m256i spread[3];
};

ZIM_AVX2 inline ZimShuffleIndex32 ZimMakeShuffleIndex32()
{
    using V = const __m256i*;
    ZimShuffleIndex32 ix;
    for (unsigned v = 0; v < 3; ++v) {
        for (unsigned w = 0; w < 2; ++w)
            for (unsigned h = 0; h < 2; ++h)
                ix.pair[w][h][v] =
                    _mm256_load_si256(reinterpret_cast<V>(ZIM_SHUFFLE_BYTES_32.pair[w][h][v]));
        ix.spread[v] = _mm256_load_si256(reinterpret_cast<V>(ZIM_SHUFFLE_BYTES_32.spread[v]));
    }
    return ix;
}

// Y = (28 B + 151 G + 77 R) >> 8 of 32 pixels, one byte each in the pixels'
// order. Byte pairs (B, G) and (R, G) of eight pixels are multiplied by
// (28, 100) and (77, 51) and each pair summed (vpmaddubsw; the weights fit
// a signed byte and each sum stays below 128 x 255, so nothing saturates);
// the two sums are the whole weighed sum, below 65536 as a word.
ZIM_AVX2 inline __m256i ZimLuminance32(const ZimShuffleIndex32& ix, const ZimPixels32& p)
{
    const __m256i weights[2] = {_mm256_set1_epi16(int16_t(28 | 100 << 8)),
                                _mm256_set1_epi16(int16_t(77 | 51 << 8))};
    // Pixels 0-7 of a lane lie in its parts 0 and 1, pixels 8-15 in 1 and 2.
    __m256i y[2];
    for (unsigned h = 0; h < 2; ++h) {
        __m256i sum = _mm256_setzero_si256();
        for (unsigned w = 0; w < 2; ++w) {
            const __m256i pairs =
                _mm256_or_si256(_mm256_shuffle_epi8(p.part[h], ix.pair[w][h][h]),
                                _mm256_shuffle_epi8(p.part[h + 1], ix.pair[w][h][h + 1]));
            sum = _mm256_add_epi16(sum, _mm256_maddubs_epi16(pairs, weights[w]));
        }
        y[h] = _mm256_srli_epi16(sum, 8);
    }
    return _mm256_packus_epi16(y[0], y[1]);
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
// step, stored plainly: 32-byte streaming stores were measured slower than
// plain ones (a third slower for a 24 MP picture), so the AVX2 kernels take
// no `stream`. The last partial step goes through a staging block, so
// nothing outside the row is read or written.
template <class Fn>
ZIM_AVX2 inline void ZimMapPixels32(const uint8_t* s, uint8_t* d, size_t n, Fn fn)
{
    size_t x = 0;
    for (; x + 32 <= n; x += 32)
        ZimStorePixels32(d + 3 * x, fn(ZimLoadPixels32(s + 3 * x)));
    if (x < n) {
        alignas(32) uint8_t in[96] = {}, out[96];
        __builtin_memcpy(in, s + 3 * x, 3 * (n - x));
        ZimStorePixels32(out, fn(ZimLoadPixels32(in)));
        __builtin_memcpy(d + 3 * x, out, 3 * (n - x));
    }
}

} // namespace zim

#endif
