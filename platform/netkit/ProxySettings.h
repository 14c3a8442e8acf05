// ProxySettings: the proxies a session's transfers go through.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>

namespace qk::netkit {

struct ProxySettings {
    String httpName;        // empty: no HTTP proxy
    uint16_t httpPort = 0;  // 0: the usual port
    String socksName;       // empty: no SOCKS proxy
    uint16_t socksPort = 0; // 0: the usual port (1080)
};

} // namespace qk::netkit
