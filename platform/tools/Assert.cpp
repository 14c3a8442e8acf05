// The failure end of QK_ASSERT.
#include "platform/tools/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace qk {

// `fflush` makes sure the line is written before `abort` ends the process without flushing
// streams.
void AssertFailed(const char* condition, const char* where, const char* why, const char* file,
                  int line)
{
    std::fprintf(stderr, "%s: %s (%s) at %s:%d\n", where, why, condition, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace qk
