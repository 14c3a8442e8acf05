// The vector instruction sets the row kernels use: found once per process
// from the processor, and lowered on request, so that tests and benchmarks
// can run the paths that processors without the wider sets take.
#pragma once

#include <cstdint>

namespace zim {

enum class ZimVectorLevel : uint8_t {
    BASELINE = 0, // x86-64's SSE2 (or another processor's own)
    AVX2 = 1,     // 32-byte integer vectors and byte shuffles
    VBMI = 2,     // AVX-512 with byte permutes (F, BW, VBMI)
};

// The level the kernels use now: the processor's, at most the limit.
[[nodiscard]] ZimVectorLevel ZimGetVectorLevel();
// The processor's own level.
[[nodiscard]] ZimVectorLevel ZimGetProcessorLevel();
// Kernels use at most `level` from now on (the processor's own level caps
// it); for tests and benchmarks, called while no operation runs.
void ZimLimitVectorLevel(ZimVectorLevel level);

} // namespace zim
