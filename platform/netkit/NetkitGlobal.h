// NetkitGlobal: the library-wide state of libnetkit: how often it was
// initialised, how many sessions are alive, and libcurl's global setup.
#pragma once

#include <cstdint>

namespace qk::netkit {

class NetkitGlobal {
public:
    // One call per "INetGlobalInitialize"; the first sets up libcurl and
    // pins the library in memory.
    static void Initialize();
    // One call per "INetGlobalCleanup"; unmatched calls are ignored.
    static void Cleanup();

    // Sessions announce their birth and death, so that libcurl is torn down
    // only when no initialisation and no session remain.
    static void SessionCreated();
    static void SessionDestroyed();

    [[nodiscard]] static uint32_t InitCount();
    [[nodiscard]] static uint32_t LiveSessions();
};

} // namespace qk::netkit
