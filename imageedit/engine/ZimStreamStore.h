// Stores that go around the processor's caches, for outputs too large to
// stay in them.
//
// An ordinary store first reads the line it writes into the cache (the
// processor cannot know the rest of the line will be written too), so a
// stage that writes a large output moves its bytes over the memory bus
// three times: the input read, the output line read, the output written
// back. Streaming stores write whole lines straight to memory and skip the
// middle read. They pay off only when the output would leave the cache
// anyway: a small picture's result stays cached for the screen to show.
//
// A streaming store writes a whole aligned line from a register: the
// kernels that stream compute their output in registers and store it
// straight (staging it in a cached buffer first and streaming that out
// was measured slower than plain stores).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zim {

// Outputs of at least this many bytes are written with streaming stores:
// they are larger than the last-level cache of most desktop processors.
constexpr size_t STREAM_MIN_BYTES = size_t(16) << 20;

inline bool ZimStreamsOutput(size_t outputBytes)
{
    return outputBytes >= STREAM_MIN_BYTES;
}

// The first pixel x of a row of 3-byte pixels at row whose bytes start a
// 64-byte line (row + 3x is a multiple of 64); below 64. From there on,
// every 64 pixels fill exactly three lines.
inline size_t ZimFirstAlignedPixel(const uint8_t* row)
{
    // 43 is the inverse of 3 modulo 64.
    return (size_t(-reinterpret_cast<uintptr_t>(row)) * 43) & 63;
}

// memcpy(dst, src, n) with streaming stores for the bytes between dst's
// first and last 16-byte boundaries; the two ends go through the cache.
void ZimStreamCopy(uint8_t* dst, const uint8_t* src, size_t n);

// Orders the streaming stores made so far before any later store, so that
// another thread that sees the stage end sees its output. Every walk that
// streams ends with it.
void ZimStreamFence();

} // namespace zim
