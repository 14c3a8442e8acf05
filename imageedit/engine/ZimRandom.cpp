// Seeding of the pop-art generator.
#include "imageedit/engine/ZimRandom.h"

#include <ctime>

namespace zim {

namespace {
// Set only through SetFixedSeed; while it is empty, TimeSeed reads the clock.
std::optional<uint32_t> gFixedSeed;
}

uint32_t ZimRandom::TimeSeed()
{
    if (gFixedSeed)
        return *gFixedSeed;
    // Masking to 16 bits makes the seeds repeat every 65536 seconds.
    return uint32_t(std::time(nullptr)) & 0xffff;
}

void ZimRandom::SetFixedSeed(std::optional<uint32_t> seed)
{
    gFixedSeed = seed;
}

} // namespace zim
