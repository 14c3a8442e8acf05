// NetkitGlobal: the library-wide state of libnetkit: how often it was
// initialised, how many of its objects are alive, and libcurl's and
// GMime's global setup.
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

    // Sessions, mailers and messages announce their birth and death, so that
    // libcurl and GMime are torn down only when no initialisation and no
    // object remain.
    static void ObjectCreated();
    static void ObjectDestroyed();

    [[nodiscard]] static uint32_t InitCount();
    [[nodiscard]] static uint32_t LiveObjects();
};

} // namespace qk::netkit
