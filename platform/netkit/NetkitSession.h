// NetkitSession: libnetkit's internet session: proxy settings and the
// remote read streams made with them.
#pragma once

#include "platform/netkit/INetSession.h"
#include "platform/netkit/ProxySettings.h"

#include <atomic>

namespace qk::netkit {

// Keeps the proxy settings and timeout that each read stream, mailer and FTP connection it makes
// copies when made, so later changes never reach those objects. Its lifetime is counted by AddRef
// and Release, and the destructor is private so nothing else can delete it.
class NetkitSession final : public INetSession {
public:
    NetkitSession();

    uint32_t AddRef() override;
    uint32_t Release() override;

    void SetHttpProxy(const String& name, uint16_t port) override;
    void SetSocksProxy(const String& name, uint16_t port) override;
    [[nodiscard]] const String& GetHttpProxyName() const override { return m_proxies.httpName; }
    [[nodiscard]] uint16_t GetHttpProxyPort() const override { return m_proxies.httpPort; }
    [[nodiscard]] const String& GetSocksProxyName() const override { return m_proxies.socksName; }
    [[nodiscard]] uint16_t GetSocksProxyPort() const override { return m_proxies.socksPort; }

    [[nodiscard]] std::unique_ptr<QkStream> OpenReadStream(const String& url,
                                                           uint16_t mode) override;
    [[nodiscard]] std::unique_ptr<INetCoreMailer> NewMailer() override;
    [[nodiscard]] QkRef<INetFTPConnection> NewFTPConnection() override;
    bool CloseFTPConnection(uint32_t id) override;
    // A zero argument stores TIMEOUT_DEFAULT_MS instead.
    void SetTimeout(uint32_t ms) override { m_timeoutMs = ms ? ms : TIMEOUT_DEFAULT_MS; }
    [[nodiscard]] uint32_t GetTimeout() const override { return m_timeoutMs; }

private:
    // Private, so only the Release that takes the count from 1 to 0 deletes the session.
    ~NetkitSession() override;

    // Starts at 0, so a new session needs an AddRef before its first Release; a Release at 0
    // returns 0 and deletes nothing.
    std::atomic<uint32_t> m_refs{0};
    ProxySettings m_proxies;
    uint32_t m_timeoutMs = TIMEOUT_DEFAULT_MS;
};

} // namespace qk::netkit
