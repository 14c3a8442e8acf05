// QkServiceSocket: the endpoint of a host program (the application name its
// own IpcServer listens under), copied by a service that needs to tell the
// host something later; Transact hands one transaction (PlugMessage.h) to it.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <string>

namespace qk {

class QkServiceSocket {
public:
    static constexpr int TRANSACT_TIMEOUT_MS = 2000;

    QkServiceSocket() = default;
    explicit QkServiceSocket(const String& endpoint) : m_endpoint(endpoint) {}

    [[nodiscard]] const String& GetEndpoint() const { return m_endpoint; }
    [[nodiscard]] bool IsValid() const { return !m_endpoint.empty(); }
    // Sends transaction `transaction` in `mode` with `bytes`; true when the
    // host's listener took it. Never starts a program.
    bool Transact(uint16_t transaction, uint16_t mode, const std::string& bytes) const;

private:
    String m_endpoint;
};

} // namespace qk
