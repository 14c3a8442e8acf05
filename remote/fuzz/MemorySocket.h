// MemorySocket: a socket pair whose far end has already sent the fuzz input,
// for the targets that read from a connection.
#pragma once

#include "platform/os/OStreamSocket.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sys/socket.h>

namespace qk::remote::fuzz {

// `ours` reads the input; nothing more arrives after it. The far end is shut
// down (not closed), so an answer written to `ours` is still accepted.
inline void feed(OStreamSocket& ours, OStreamSocket& peer, const uint8_t* data, size_t size)
{
    if (!OStreamSocket::makePair(peer, ours))
        std::abort();
    peer.setSendBufferSize(1 << 20);
    if (size && !peer.write(data, size))
        std::abort();
    ::shutdown(peer.fd(), SHUT_WR);
}

} // namespace qk::remote::fuzz
