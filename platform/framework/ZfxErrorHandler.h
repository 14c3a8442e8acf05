// ZfxErrorHandler: where components report an error code that the user is
// to see (a file that is no document, a picture format error). The host
// installs the handler that shows it; without one the report goes to the
// debug log.
#pragma once

#include <cstdint>
#include <functional>

namespace qk {

// Flags of a report: every kind of box and button the host may choose.
inline constexpr uint16_t ZFX_ERRFLAGS_DEFAULT = 0xFFFF;

class ZfxErrorHandler {
public:
    using Handler = std::function<void(uint32_t code, uint16_t flags)>;

    static void HandleError(uint32_t code, uint16_t flags = ZFX_ERRFLAGS_DEFAULT);
    // Installs `handler` (an empty one restores the debug log).
    static void SetHandler(Handler handler);
};

} // namespace qk
