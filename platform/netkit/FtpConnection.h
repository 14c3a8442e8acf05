// FtpConnection: libnetkit's FTP connection. Its requests run as libcurl
// transfers on the connection's own pump (one curl multi handle), so they
// share one control connection and login; hints are queued and delivered
// from an idle source of the main context.
#pragma once

#include "platform/netkit/CurlPump.h"
#include "platform/netkit/FtpRequest.h"
#include "platform/netkit/INetFTPConnection.h"
#include "platform/netkit/ProxySettings.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace qk::netkit {

class FtpListRequest;
class FtpRetrieveRequest;

class FtpConnection final : public INetFTPConnection {
public:
    FtpConnection(const ProxySettings& proxies, unsigned timeoutMs);
    ~FtpConnection() override;
    FtpConnection(const FtpConnection&) = delete;
    FtpConnection& operator=(const FtpConnection&) = delete;

    // The live connection with that id (null when none); Abort through it is
    // how a session closes a connection.
    static FtpConnection* Find(uint32_t id);

    void SetHost(const String& host) override { m_host = host; }
    [[nodiscard]] const String& GetHost() const override { return m_host; }
    void SetPort(uint16_t port) override { m_port = port; }
    [[nodiscard]] uint16_t GetPort() const override { return m_port; }
    void SetUser(const String& user) override { m_user = user; }
    [[nodiscard]] const String& GetUser() const override { return m_user; }
    void SetPassword(const String& password) override { m_password = password; }
    [[nodiscard]] const String& GetPassword() const override { return m_password; }
    void AddListener(INetTransferListener* listener) override;
    void RemoveListener(INetTransferListener* listener) override;
    [[nodiscard]] uint32_t GetId() const override { return m_id; }
    [[nodiscard]] const String& GetErrorText() const override { return m_errorText; }
    void Abort() override;
    [[nodiscard]] QkRef<INetFTPListRequest> NewListRequest(const String& pattern) override;
    [[nodiscard]] QkRef<INetFTPRetrieveRequest> NewRetrieveRequest() override;

    bool StartList(FtpListRequest& request);
    bool StartRetrieve(FtpRetrieveRequest& request);

    // Bytes of one listing at most (a listing is text in memory).
    static constexpr size_t MAX_LISTING = 16 * 1024 * 1024;
    // A progress hint at most every this many bytes.
    static constexpr uint64_t PROGRESS_STEP = 64 * 1024;
    // Bytes a retrieve stores in one turn of the event loop at most: past
    // them it pauses until the next turn, so that a fast server cannot keep
    // the loop (and the host's windows) busy for long.
    static constexpr uint64_t TURN_BYTES = 4 * 1024 * 1024;

private:
    struct Transfer;
    struct QueuedHint {
        INetTransferHint hint;
        QkRef<QkRefBase> request; // keeps a list entry alive until delivered
    };

    bool StartTransfer(INetFTPRequest& request, FtpListRequest* list, FtpRetrieveRequest* fetch,
                       bool mlsd);
    void Finished(Transfer& transfer, CURLcode rc);
    void Queue(uint32_t requestId, uint16_t code, uint64_t datum = 0,
               const INetFileInfo* info = nullptr, QkRefBase* request = nullptr);
    static gboolean OnDeliver(gpointer self);
    static gboolean OnRetry(gpointer self);
    static gboolean OnWatchdog(gpointer self);
    static gboolean OnResume(gpointer self);
    // Runs the watchdog while transfers run.
    void UpdateWatchdog();
    // Goes on with paused retrieves from the next turn of the loop.
    void ResumeLater();
    void Deliver();
    static size_t OnWrite(char* data, size_t size, size_t count, void* transfer);
    // One server reply line.
    static size_t OnReply(char* data, size_t size, size_t count, void* transfer);

    String m_host;
    uint16_t m_port = 21;
    String m_user;
    String m_password;
    String m_errorText;
    uint32_t m_id;
    ProxySettings m_proxies;
    unsigned m_timeoutMs;
    std::vector<INetTransferListener*> m_listeners;
    std::unique_ptr<CurlPump> m_pump;
    std::map<CURL*, std::unique_ptr<Transfer>> m_transfers;
    std::deque<QueuedHint> m_hints;
    GSource* m_deliver = nullptr;
    std::vector<QkRef<FtpListRequest>> m_retries; // listings to ask again with LIST
    GSource* m_retry = nullptr;
    GSource* m_watchdog = nullptr;
    GSource* m_resume = nullptr; // goes on with paused retrieves
    bool m_loggedIn = false;
    uint64_t m_serial = 0; // changes on Abort: hints being delivered stop
};

} // namespace qk::netkit
