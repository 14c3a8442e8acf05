// OTarvoLocalServer: a program named by an "exe" URL, started to take over
// the accepted connection of the environment and to serve it.
#pragma once

#include "remote/OTarvoServer.h"

namespace qk::remote {

class OTarvoLocalServer final : public OTarvoServer {
public:
    OTarvoLocalServer(const char* url, OEnvironment& environment);

    [[nodiscard]] int isDisconnectAble() const override { return 0; }
    [[nodiscard]] int isSelf() const override { return 0; }
    [[nodiscard]] int isConnected() const override { return 0; }
    int connect() override { return 1; }
    int disconnect() override { return 0; }
    void enterBlockMode(uint32_t) override {}
    void leaveBlockMode() override {}
    void flushBlock() override {}
    // Hands the environment's accepted connection to a newly started
    // program: HANDED_OVER, or NOT_HERE when the environment has no
    // connection to hand over or the program does not start.
    int createInstance(const char* name, const UIK& uik, XInterfaceIfc& out) override;
};

} // namespace qk::remote
