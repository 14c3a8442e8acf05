// Streaming copies: 16-byte non-temporal stores, which every x86-64
// processor has; elsewhere an ordinary copy.
#include "imageedit/engine/ZimStreamStore.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace zim {

void ZimStreamCopy(uint8_t* dst, const uint8_t* src, size_t n)
{
#if defined(__x86_64__)
    const size_t head = std::min(n, size_t(-reinterpret_cast<uintptr_t>(dst) & 15));
    std::memcpy(dst, src, head);
    size_t i = head;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), v);
    }
    std::memcpy(dst + i, src + i, n - i);
#else
    std::memcpy(dst, src, n);
#endif
}

void ZimStreamFence()
{
#if defined(__x86_64__)
    _mm_sfence();
#endif
}

} // namespace zim
