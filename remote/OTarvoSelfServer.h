// OTarvoSelfServer: the accepted connection of a listening process, through
// which its peer asks this environment for objects.
#pragma once

#include "remote/OChannelServer.h"

namespace qk {
class OStreamSocket;
}

namespace qk::remote {

class OConnectionAccount;

class OTarvoSelfServer final : public OChannelServer {
public:
    OTarvoSelfServer(OEnvironment& environment, OSemaphore& environmentSemaphore);

    [[nodiscard]] int isDisconnectAble() const override { return 0; }
    [[nodiscard]] int isSelf() const override { return 1; }
    int connect() override { return 1; }
    int disconnect() override { return 0; }
    // Asks this environment (its factories, then its other servers);
    // HANDED_OVER when a started program took the connection over.
    int createInstance(const char* name, const UIK& uik, XInterfaceIfc& out) override;

    // Takes the accepted socket, whose hello is done (or that was handed
    // over), and starts serving it. 0 when it already has a connection.
    // `account`: the listener limits it counts against, or null.
    int acceptConnection(OStreamSocket socket,
                         std::shared_ptr<OConnectionAccount> account = nullptr);
    // Ends the connection; 0 when there is none.
    int killConnection();
    // Stops receiving and marks the connection for hand-over; 0 without one.
    int setConnectionDelegated();
    // The connection's socket after marking it delegated; null without one.
    OStreamSocket* getSocket();
    int registerServerMapping(const char* /*name*/, OTarvoServer* /*server*/) { return 0; }
};

} // namespace qk::remote
