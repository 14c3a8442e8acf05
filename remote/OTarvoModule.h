// OTarvoModule: an in-process module named by a "dll" URL. Modules are not
// loaded by this library: connecting always fails, so registering one never
// yields a server.
#pragma once

#include "remote/OTarvoServer.h"

namespace qk::remote {

class OTarvoModule final : public OTarvoServer {
public:
    OTarvoModule(const char* url, OEnvironment& environment) : OTarvoServer(environment, url) {}
    ~OTarvoModule() override
    {
        if (m_module)
            disconnect();
    }

    [[nodiscard]] int isSelf() const override { return 0; }
    [[nodiscard]] int isConnected() const override { return m_module ? 1 : 0; }
    int connect() override
    {
        if (m_module)
            disconnect();
        return 0;
    }
    int disconnect() override
    {
        m_module = nullptr;
        return 1;
    }
    void enterBlockMode(uint32_t) override {}
    void leaveBlockMode() override {}
    void flushBlock() override {}
    int createInstance(const char*, const UIK&, XInterfaceIfc&) override { return NOT_HERE; }

private:
    void* m_module = nullptr; // never set
};

} // namespace qk::remote
