// OInetSocketAddr: socket addresses by host name or literal and port.
#pragma once

#include "platform/os/OSocketAddr.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qk {

class OInetSocketAddr {
public:
    // Every address of `host` (a name, an IPv4 literal or an IPv6 literal
    // without brackets) with the port, in resolver order; empty when the name
    // does not resolve. `passive` resolves for binding: an empty host is then
    // every local interface.
    static std::vector<OSocketAddr> resolve(std::string_view host, uint16_t port,
                                            bool passive = false);
    // 127.0.0.1 with the port.
    static OSocketAddr loopback(uint16_t port);
    // 0.0.0.0 with the port: every local IPv4 interface.
    static OSocketAddr anyLocal(uint16_t port);
};

} // namespace qk
