// OTarvoProtocol: the protocol layer between a channel and its transport;
// every operation goes to the transport.
#pragma once

#include "remote/IProtocol.h"

#include <memory>

namespace qk::remote {

class OTarvoProtocol final : public IProtocol {
public:
    // Takes ownership of the transport. Every method below dereferences it without a check, so it
    // must not be null.
    explicit OTarvoProtocol(std::unique_ptr<IProtocol> transport)
        : m_transport(std::move(transport))
    {
    }

    void sendPacket(const OPacket& packet, bool blockable) override
    {
        m_transport->sendPacket(packet, blockable);
    }
    bool recvPacket(OPacket& packet, int wakeFd, std::chrono::milliseconds timeout) override
    {
        return m_transport->recvPacket(packet, wakeFd, timeout);
    }
    // The argument is passed through unchanged; this layer adds no blocking or buffering of its
    // own, so block mode is whatever the transport does.
    void enterBlockMode(uint32_t ignored) override { m_transport->enterBlockMode(ignored); }
    void leaveBlockMode() override { m_transport->leaveBlockMode(); }
    void flushBlock() override { m_transport->flushBlock(); }
    void terminateTransport() override { m_transport->terminateTransport(); }
    [[nodiscard]] bool hasBufferedInput() const override { return m_transport->hasBufferedInput(); }

private:
    // Owned transport, destroyed with this layer, and the single target of every call.
    std::unique_ptr<IProtocol> m_transport;
};

} // namespace qk::remote
