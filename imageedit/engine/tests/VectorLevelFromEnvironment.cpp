// The engine's tests under a lower vector level: ZIM_TEST_VECTOR_LEVEL
// "avx2" or "baseline" limits the row kernels before any test runs, as on
// processors without AVX-512 VBMI (or AVX2). ctest runs the operations'
// tests that way too (zimengine_tests_avx2, zimengine_tests_baseline).
#include "imageedit/engine/ZimCpu.h"

#include <cstdlib>
#include <cstring>

namespace {

const bool g_limited = [] {
    const char* level = std::getenv("ZIM_TEST_VECTOR_LEVEL");
    if (level && std::strcmp(level, "avx2") == 0)
        zim::ZimLimitVectorLevel(zim::ZimVectorLevel::AVX2);
    else if (level && std::strcmp(level, "baseline") == 0)
        zim::ZimLimitVectorLevel(zim::ZimVectorLevel::BASELINE);
    return level != nullptr;
}();

} // namespace
