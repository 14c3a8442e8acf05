// The progress indicator an operation shows while it runs; only reports.
#pragma once

#include <cstdint>

namespace zim {

class ZimProgress {
public:
    virtual ~ZimProgress() = default;
    // Moves the indicator to state (0 .. the range it was made with); the
    // engine ignores the answer.
    virtual bool SetState(uint32_t state, uint32_t flags) = 0;
};

} // namespace zim
