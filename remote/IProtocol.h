// IProtocol: sending and receiving packets over one connection, with block
// mode for oneway calls.
#pragma once

#include "remote/OPacket.h"

#include <chrono>
#include <cstdint>

namespace qk::remote {

// Every operation may throw OTransportException; the channel catches it.
class IProtocol {
public:
    virtual ~IProtocol() = default;
    // Sends the packet as one frame; `blockable` lets it join the block
    // while block mode is on. A frame sent on its own goes after whatever
    // the block holds.
    virtual void sendPacket(const OPacket& packet, bool blockable) = 0;
    // Reads one frame or block; false when `wakeFd` (>= 0) woke the wait
    // for the next frame, or `timeout` passed, before any of it arrived
    // (0: only what has arrived is looked at; negative: no limit).
    virtual bool recvPacket(OPacket& packet, int wakeFd, std::chrono::milliseconds timeout) = 0;
    virtual void enterBlockMode(uint32_t ignored) = 0;
    virtual void leaveBlockMode() = 0;
    virtual void flushBlock() = 0;
    virtual void terminateTransport() = 0;
    // True when bytes of the next frame were read from the socket already
    // (read ahead) and wait here: the socket may show nothing for them.
    [[nodiscard]] virtual bool hasBufferedInput() const { return false; }
};

} // namespace qk::remote
