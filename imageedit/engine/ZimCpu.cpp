// The vector level: the processor's level read once, the limit kept in an
// atomic (kernels read it once per row).
#include "imageedit/engine/ZimCpu.h"

#include <algorithm>
#include <atomic>

namespace zim {

namespace {

ZimVectorLevel Detect()
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi"))
        return ZimVectorLevel::VBMI;
    if (__builtin_cpu_supports("avx2"))
        return ZimVectorLevel::AVX2;
#endif
    return ZimVectorLevel::BASELINE;
}

std::atomic<uint8_t> g_limit{uint8_t(ZimVectorLevel::VBMI)};

} // namespace

ZimVectorLevel ZimGetProcessorLevel()
{
    static const ZimVectorLevel level = Detect();
    return level;
}

ZimVectorLevel ZimGetVectorLevel()
{
    return ZimVectorLevel(
        std::min(uint8_t(ZimGetProcessorLevel()), g_limit.load(std::memory_order_relaxed)));
}

void ZimLimitVectorLevel(ZimVectorLevel level)
{
    g_limit.store(uint8_t(level), std::memory_order_relaxed);
}

} // namespace zim
