// Byte tables applied to runs of bytes, out[i] = table[in[i]]: the inner
// step of the tone operations.
//
// Where the processor has AVX-512 VBMI, 64 bytes go through two 128-entry
// byte permutes and a select on each byte's top bit, a few instructions for
// what is otherwise 64 dependent loads; elsewhere a byte at a time. Both give
// the table's own bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zim {

// out[i] = table[in[i]] for n bytes; table has 256 entries. With stream
// set, the vector path writes out with streaming stores (ZimStreamStore.h:
// for large outputs; the caller fences when its walk ends).
void ZimLookupBytes(const uint8_t* in, uint8_t* out, size_t n, const uint8_t* table,
                    bool stream = false);

// Pixels stored blue, green, red: each channel through its own table.
void ZimLookupChannels(const uint8_t* in, uint8_t* out, size_t pixels, const uint8_t* blue,
                       const uint8_t* green, const uint8_t* red, bool stream = false);

// Pixels moved in luminance: each channel of pixel x of in moves by
// l[x] - y[x] (the table value less the pixel's luminance), clamped to
// 0..255. stream as for ZimLookupBytes.
void ZimShiftChannels(const uint8_t* in, const uint8_t* y, const uint8_t* l, uint8_t* out,
                      size_t pixels, bool stream = false);

// A byte table that is a straight line clamped to 0..255, in the integer
// form a vector kernel computes: entry i is
// min(255, max(0, (min(65535, (256 i a) >> 16 + b) >> 7) - c)).
struct ZimLine {
    bool fits = false; // the form gives every entry of the table
    uint16_t a = 0, b = 0, c = 0;
};

// The line that gives every entry of table exactly; fits is false for a
// table no such line gives (a curve, a falling line, a float rounding that
// breaks the line). Costs up to a few hundred passes over the table: made
// once per operation, not per row.
[[nodiscard]] ZimLine ZimFitLine(const uint8_t* table);

// ZimLookupBytes for a table whose line is `line`: with AVX2 (and no AVX-512
// VBMI) and a line that fits, the bytes are computed in 16-bit arithmetic,
// a few instructions for 32 bytes where a lookup takes dozens; otherwise as
// ZimLookupBytes. The bytes are the table's either way.
void ZimLookupLineBytes(const uint8_t* in, uint8_t* out, size_t n, const uint8_t* table,
                        const ZimLine& line, bool stream = false);

// A byte table as sixteen rows of sixteen entries (row h: entries 16 h ..
// 16 h + 15), most of them short straight lines: entry 16 h + l is
// base[h] + ((slope[h] l + offset[h]) >> 6), slope and offset below 128.
// Up to MAX_STEEP rows that no such line gives (the steep start of a gamma
// curve) are kept whole and looked up. A vector kernel computes the lines
// with three sixteen-entry shuffles and a byte-pair multiply, a few
// instructions where a lookup of all sixteen rows takes dozens.
struct ZimRowLines {
    static constexpr unsigned MAX_STEEP = 3;
    bool fits = false; // every entry of the table is given
    uint8_t base[16] = {}, slope[16] = {}, offset[16] = {};
    unsigned steepCount = 0;
    uint8_t steep[MAX_STEEP] = {}; // the rows kept whole
    // Some entry i lies above i (below i): a table that only brightens
    // lets a luminance shift skip the channels' fall, one that only darkens
    // their rise.
    bool rises = false, falls = false;
};

// The row lines of table; fits is false when more rows than MAX_STEEP are
// no such line. Made once per operation: it tries every slope of every row.
[[nodiscard]] ZimRowLines ZimFitRowLines(const uint8_t* table);

} // namespace zim
