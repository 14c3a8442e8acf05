// OTarvoRemoteServer: a server in another process, reached over TCP by a
// "tarvo" URL.
#pragma once

#include "remote/OChannelServer.h"

namespace qk::remote {

class OTarvoRemoteServer final : public OChannelServer {
public:
    OTarvoRemoteServer(const char* url, OEnvironment& environment,
                       OSemaphore& environmentSemaphore);

    [[nodiscard]] int isSelf() const override { return 0; }
    // Connects to the URL (hello included) unless connected; 1 when connected.
    int connect() override;
    // The connection stays open.
    int disconnect() override { return 0; }
    // Asks the peer's environment context (context 0, method 1).
    int createInstance(const char* name, const UIK& uik, XInterfaceIfc& out) override;
};

} // namespace qk::remote
