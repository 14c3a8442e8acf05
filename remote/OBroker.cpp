// OBroker: the listener over the platform acceptor, and the inherited socket.
#include "remote/OBroker.h"

#include "platform/os/OAcceptor.h"
#include "platform/os/OInetSocketAddr.h"
#include "platform/os/OStartupInfo.h"
#include "remote/OChannel.h"
#include "remote/OEnvironment.h"
#include "remote/OTarvoSettings.h"

namespace qk::remote {

// One handler per accepted connection, numbered in order of acceptance: it
// exchanges the hello and files the socket with the broker.
class OBroker::OAcceptHandlerFactory final : public IAcceptHandlerFactory {
public:
    explicit OAcceptHandlerFactory(OBroker& broker) : m_broker(broker) {}

    IAcceptHandler* createHandler() override { return new Handler(m_broker, m_next++); }
    void destroyHandler(IAcceptHandler* handler) override { delete handler; }

private:
    class Handler final : public IAcceptHandler {
    public:
        Handler(OBroker& broker, uint64_t sequence) : m_broker(broker), m_sequence(sequence) {}
        int onConnection(OStreamSocket& socket, const OSocketAddr&) override
        {
            if (OChannel::acceptHello(socket, OTarvoSettings::current().helloTimeout,
                                      &m_broker.stopping()))
                m_broker.acceptConnection(m_sequence, std::move(socket));
            return 0;
        }

    private:
        OBroker& m_broker;
        uint64_t m_sequence;
    };

    OBroker& m_broker;
    uint64_t m_next = 0; // used on the accept thread only
};

OBroker::OBroker(const OEnvironment& environment, const OUrl& url, uint32_t flags)
    : m_environment(environment), m_url(url)
{
    if (flags & FLAG_INHERITED_SOCKET) {
        m_hasInherited = OStartupInfo::acceptIOResource(m_inheritedSocket);
        return;
    }
    if (*m_url.getService())
        m_port = m_url.getPort();
    OSocketAddr address;
    if (!*m_url.getNode()) {
        address = OInetSocketAddr::loopback(uint16_t(m_port));
    } else {
        const auto found = OInetSocketAddr::resolve(m_url.getNode(), uint16_t(m_port), true);
        if (!found.empty())
            address = found.front();
    }
    if (!address.isValid())
        return;
    m_factory = std::make_unique<OAcceptHandlerFactory>(*this);
    m_acceptor = std::make_unique<OAcceptor>(*m_factory, address);
    if (!m_acceptor->acceptConnections())
        m_acceptor.reset();
}

OBroker::~OBroker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_acceptor)
        m_acceptor->stop();
}

uint16_t OBroker::getPort() const
{
    return m_acceptor ? m_acceptor->getLocalAddr().getPort() : 0;
}

bool OBroker::acceptConnection(uint64_t sequence, OStreamSocket socket)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_stopping || m_ready.size() < MAX_READY; });
    if (m_stopping)
        return false;
    m_ready.emplace(sequence, std::move(socket));
    m_changed.notify_all();
    return true;
}

OEnvironment* OBroker::waitForConnect(uint32_t /*ignored*/)
{
    if (m_hasInherited) {
        // Handed over with its hello done: served without one, once.
        std::lock_guard lock(m_mutex);
        if (!m_inheritedSocket.isValid())
            return nullptr;
        return new OEnvironment(m_environment, std::move(m_inheritedSocket));
    }
    if (!m_acceptor)
        return nullptr;
    OStreamSocket socket;
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopping || !m_ready.empty(); });
        if (m_ready.empty())
            return nullptr;
        socket = std::move(m_ready.begin()->second);
        m_ready.erase(m_ready.begin());
    }
    m_changed.notify_all(); // a handler waiting for room may file its socket
    return new OEnvironment(m_environment, std::move(socket));
}

} // namespace qk::remote
