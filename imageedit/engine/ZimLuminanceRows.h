// Row kernels of the operations that work on each pixel's luminance
// Y = (28 B + 151 G + 77 R) >> 8: the luminance moved through a table
// (gamma, brightness) and the grey levels.
//
// Where the processor has AVX-512 VBMI, 64 pixels go through one pass in
// registers: split into channel planes, weighed, looked up and spread back
// over the channels by byte permutes. Elsewhere a row goes in chunks of
// pixels, the luminance and the result in vector loops around a table
// lookup a byte at a time. Both give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zim {

struct ZimRowLines;

// Pixel x of out is pixel x of in with every channel moved by
// table[Y] - Y, clamped to 0..255. With stream set, out is written with
// streaming stores (ZimStreamStore.h; the caller fences when its walk ends).
// `lines`, the table's ZimFitRowLines made once by the caller, lets the
// AVX2 path compute the table where it fits (the bytes are the same).
void ZimLuminanceShiftRow(const uint8_t* in, uint8_t* out, size_t pixels, const uint8_t* table,
                          bool stream, const ZimRowLines* lines = nullptr);

// All three channels of pixel x of out take table[Y] of pixel x of in, or Y
// itself when table is null. stream and lines as for ZimLuminanceShiftRow.
void ZimGreyRow(const uint8_t* in, uint8_t* out, size_t pixels, const uint8_t* table, bool stream,
                const ZimRowLines* lines = nullptr);

} // namespace zim
