// OChannelServer: what the remote and the self server share - a connection
// with its request broker.
#pragma once

#include "remote/OTarvoServer.h"

#include <memory>
#include <mutex>

namespace qk {
class OSemaphore;
}

namespace qk::remote {

class OConnectionBroker;
class ORequest;

// Invariant: m_broker is set while the server has a connection (connected or
// ended); it is replaced only under m_brokerMutex, and a broker that goes is
// closed first. Callers take a copy of the pointer, so a call in progress
// keeps its broker alive.
class OChannelServer : public OTarvoServer {
public:
    OChannelServer(OEnvironment& environment, std::string name, OSemaphore& environmentSemaphore);
    // Closes the connection: terminate frame, receive thread joined.
    ~OChannelServer() override;

    [[nodiscard]] int isConnected() const override;
    void enterBlockMode(uint32_t ignored) override;
    void leaveBlockMode() override;
    void flushBlock() override;
    [[nodiscard]] std::string getLocalHostName() const override;
    int dispatch(int wait) override;
    int dispatchAll(int wait) override;
    int isRequestPending() override;
    int readForDispatch(std::chrono::milliseconds slice) override;
    // Sends through the broker; 0 without one.
    int sendRequest(ORequest& request);

    [[nodiscard]] std::shared_ptr<OConnectionBroker> getBroker() const;

protected:
    void setBroker(std::shared_ptr<OConnectionBroker> broker);
    void closeBroker();

    OSemaphore& m_environmentSemaphore;

private:
    mutable std::mutex m_brokerMutex;
    std::shared_ptr<OConnectionBroker> m_broker;
};

} // namespace qk::remote
