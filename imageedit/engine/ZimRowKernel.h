// Marks the functions that walk one buffer row in a loop the compiler turns
// into vector code (ZIM_ROW_KERNEL), and the per-pixel walk they share.
//
// On x86-64 a row kernel is compiled three times, for the baseline processor
// (16-byte SSE2 vectors), for AVX2 (32 bytes) and for x86-64-v4 (AVX-512, 64
// bytes), and the loader picks the clone the processor runs (function clones
// of GCC and clang). The clones compute the same results, integer or IEEE double;
// only their speed differs. Elsewhere a kernel is an ordinary function.
// A kernel is file-local (called only in its own source): GCC and clang name
// the dispatcher of a function with clones differently, so a call from
// another file links with one compiler only. Other files call a plain
// function that calls the kernel.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define ZIM_ROW_KERNEL __attribute__((target_clones("default", "avx2", "arch=x86-64-v4")))
#endif
#endif
#ifndef ZIM_ROW_KERNEL
#define ZIM_ROW_KERNEL
#endif

namespace zim {

// fn(src, dst) for the `pixels` pixels of a row (3 bytes each, blue, green,
// red). Row kernels call it with their own pixel rule; source and
// destination are different buffers, which lets the loop run in vectors.
template <class Fn>
inline void ForRowPixels(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t pixels,
                         Fn fn)
{
    for (size_t x = 0; x < pixels; ++x, src += 3, dst += 3)
        fn(src, dst);
}

} // namespace zim
