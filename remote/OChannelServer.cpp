// OChannelServer: the broker-backed operations of the remote and self servers.
#include "remote/OChannelServer.h"

#include "remote/OChannel.h"
#include "remote/OConnectionBroker.h"

#include <utility>

namespace qk::remote {

// No broker is set until setBroker is called.
OChannelServer::OChannelServer(OEnvironment& environment, std::string name,
                               OSemaphore& environmentSemaphore)
    : OTarvoServer(environment, std::move(name)), m_environmentSemaphore(environmentSemaphore)
{
}

OChannelServer::~OChannelServer()
{
    // The destructor closes any broker still set.
    closeBroker();
}

std::shared_ptr<OConnectionBroker> OChannelServer::getBroker() const
{
    // A copy is returned under the lock, so the caller keeps the broker alive even if it is
    // replaced meanwhile.
    std::lock_guard lock(m_brokerMutex);
    return m_broker;
}

void OChannelServer::setBroker(std::shared_ptr<OConnectionBroker> broker)
{
    std::shared_ptr<OConnectionBroker> old;
    {
        std::lock_guard lock(m_brokerMutex);
        // Only the swap is done under the lock. The old broker is closed outside it, so getBroker
        // callers are not held up while it closes.
        old = std::exchange(m_broker, std::move(broker));
    }
    if (old)
        old->close();
}

void OChannelServer::closeBroker()
{
    setBroker(nullptr);
}

int OChannelServer::isConnected() const
{
    // Each operation takes one copy of the pointer and uses it throughout.
    const auto broker = getBroker();
    return broker && broker->isConnected() ? 1 : 0;
}

void OChannelServer::enterBlockMode(uint32_t ignored)
{
    // Without a broker, the block-mode calls do nothing.
    if (const auto broker = getBroker())
        broker->channel().enterBlockMode(ignored);
}

void OChannelServer::leaveBlockMode()
{
    if (const auto broker = getBroker())
        broker->channel().leaveBlockMode();
}

void OChannelServer::flushBlock()
{
    if (const auto broker = getBroker())
        broker->channel().flushBlock();
}

std::string OChannelServer::getLocalHostName() const
{
    const auto broker = getBroker();
    return broker ? broker->channel().getLocalHostName() : std::string();
}

int OChannelServer::dispatch(int wait)
{
    const auto broker = getBroker();
    // Without a broker, dispatching returns 0.
    return broker ? broker->dispatch(wait) : 0;
}

int OChannelServer::dispatchAll(int wait)
{
    const auto broker = getBroker();
    return broker ? broker->dispatchAll(wait) : 0;
}

int OChannelServer::isRequestPending()
{
    const auto broker = getBroker();
    return broker ? broker->isRequestPending() : 0;
}

int OChannelServer::readForDispatch(std::chrono::milliseconds slice)
{
    const auto broker = getBroker();
    // Without a broker this returns -1, not the 0 that the other operations return.
    return broker ? broker->readForDispatch(slice) : -1;
}

int OChannelServer::sendRequest(ORequest& request)
{
    const auto broker = getBroker();
    return broker ? broker->putRequest(request) : 0;
}

} // namespace qk::remote
