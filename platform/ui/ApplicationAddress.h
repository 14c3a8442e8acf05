// ApplicationAddress: who sent an application event: the host, the sending
// application's name, the endpoint it can be reached at and its process id.
// Two addresses are the same sender when all four are equal.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

struct ApplicationAddress {
    String host;
    String application;
    String endpoint;
    uint32_t pid = 0;

    bool operator==(const ApplicationAddress&) const = default;
};

} // namespace qk
