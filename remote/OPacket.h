// OPacket: what one frame or block carries - a frame type and the payloads
// of its frames, one buffer each.
#pragma once

#include "remote/OBuffer.h"

#include <cstdint>
#include <deque>

namespace qk::remote {

struct OPacket {
    uint32_t type = 0; // its low byte is the frame type
    std::deque<OBuffer> buffers;

    [[nodiscard]] uint64_t getLength() const
    {
        uint64_t n = 0;
        for (const OBuffer& b : buffers)
            n += b.getLength();
        return n;
    }
};

} // namespace qk::remote
