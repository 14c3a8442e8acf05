// OTarvoSelfServer: the serving side of an accepted connection.
#include "remote/OTarvoSelfServer.h"

#include "platform/os/OStreamSocket.h"
#include "remote/OChannel.h"
#include "remote/OConnectionBroker.h"
#include "remote/OEnvironment.h"

namespace qk::remote {

OTarvoSelfServer::OTarvoSelfServer(OEnvironment& environment, OSemaphore& environmentSemaphore)
    : OChannelServer(environment, "self", environmentSemaphore)
{
}

int OTarvoSelfServer::createInstance(const char* name, const UIK& uik, XInterfaceIfc& out)
{
    // Served from this environment alone; the connection itself is not used.
    return m_environment.createInstanceHere(name, nullptr, uik, out);
}

int OTarvoSelfServer::acceptConnection(OStreamSocket socket,
                                       std::shared_ptr<OConnectionAccount> account)
{
    // One connection per self server: while a broker is installed, a new socket is refused.
    if (getBroker())
        return 0; // a second accepted socket is refused
    // The channel takes over the socket and the account. The true flag marks this accepted side,
    // where OTarvoRemoteServer::connect passes false.
    auto broker = OConnectionBroker::create(
        *this, std::make_unique<OChannel>(std::move(socket), std::move(account)),
        m_environmentSemaphore, true);
    if (!broker)
        return 0;
    setBroker(std::move(broker));
    return 1;
}

int OTarvoSelfServer::killConnection()
{
    if (!getBroker())
        return 0;
    closeBroker();
    return 1;
}

int OTarvoSelfServer::setConnectionDelegated()
{
    const auto broker = getBroker();
    return broker ? broker->setConnectionDelegated() : 0;
}

OStreamSocket* OTarvoSelfServer::getSocket()
{
    const auto broker = getBroker();
    // The socket is given out only after the connection is marked delegated and receiving has
    // stopped; if marking fails, null is returned.
    if (!broker || !setConnectionDelegated())
        return nullptr;
    return &broker->channel().socket();
}

} // namespace qk::remote
