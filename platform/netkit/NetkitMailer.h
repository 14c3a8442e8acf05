// NetkitMailer: libnetkit's core mailer: a queue of SMTP and POP3 operations
// run one at a time from the main context, with their callbacks.
#pragma once

#include "platform/netkit/CurlPump.h"
#include "platform/netkit/INetCoreMailer.h"
#include "platform/netkit/MailOperation.h"
#include "platform/netkit/Pop3Dialogue.h"
#include "platform/netkit/ProxySettings.h"
#include "platform/netkit/SmtpDialogue.h"

#include <deque>
#include <memory>
#include <optional>

namespace qk::netkit {

// Privately a MailerSink, so only its own members can hand *this to the dialogues as their sink.
class NetkitMailer final : public INetCoreMailer, private MailerSink {
public:
    NetkitMailer(const ProxySettings& proxies, unsigned timeoutMs);
    ~NetkitMailer() override;
    NetkitMailer(const NetkitMailer&) = delete;
    NetkitMailer& operator=(const NetkitMailer&) = delete;

    [[nodiscard]] std::unique_ptr<INetCoreMIMEMessage> NewMessage() override;

    bool OpenRecvConnection(const String& server, INetCoreMailerCallback cb, void* data) override;
    bool LoginRecvConnection(const String& user, const String& password, INetCoreMailerCallback cb,
                             void* data) override;
    bool GetMessageList(std::vector<INetCoreMailerListEntry>& list, INetCoreMailerCallback cb,
                        void* data) override;
    bool RetrieveMessageHeader(uint32_t number, INetCoreMIMEMessage& message,
                               INetCoreMailerCallback cb, void* data) override;
    bool RetrieveMessage(uint32_t number, INetCoreMIMEMessage& message, INetCoreMailerCallback cb,
                         void* data) override;
    bool DeleteMessage(uint32_t number, INetCoreMailerCallback cb, void* data) override;
    bool CloseRecvConnection(INetCoreMailerCallback cb, void* data) override;

    bool OpenSendConnection(const String& server, INetCoreMailerCallback cb, void* data) override;
    bool SendMessage(INetCoreMIMEMessage& message, INetCoreMailerCallback cb, void* data) override;
    bool CloseSendConnection(INetCoreMailerCallback cb, void* data) override;

    void Abort() override;

    void SetRecvTransferCallback(INetCoreMailerCallback cb, void* data) override;
    void SetSendTransferCallback(INetCoreMailerCallback cb, void* data) override;
    // The last count given by Progress for the running operation; RunNext resets it to 0 when the
    // next one starts.
    [[nodiscard]] uint64_t GetTransferCount() const override { return m_transferred; }

private:
    void Finish(int code, const std::string& text) override;
    bool Notify(int code, const std::string& text) override;
    bool Progress(uint64_t bytes) override;

    bool Queue(MailOperation op);
    void ScheduleRun();
    static gboolean OnRun(gpointer self);
    void RunNext();
    // Calls back; false when the mailer is gone or the operation aborted.
    bool Call(INetCoreMailerCallback cb, void* data, int code, const std::string& text);

    // A null callback means none is set; its data is then null too.
    struct Progressor {
        INetCoreMailerCallback callback = nullptr;
        void* data = nullptr;
    };

    // Declared before the dialogues, which hold a reference to it. It is built before them and
    // destroyed after them; moving it below them would break that.
    CurlPump m_pump;
    SmtpDialogue m_smtp;
    Pop3Dialogue m_pop3;
    std::deque<MailOperation> m_queue;
    // The running operation, or empty when none runs. Finish, Notify and Progress do nothing for
    // an empty one.
    std::optional<MailOperation> m_current;
    // The pending idle source with the reference this mailer holds, or null when no run is
    // scheduled.
    GSource* m_run = nullptr;
    // Changes on every abort: a callback that returns to a changed serial
    // learns that its operation is gone.
    uint64_t m_serial = 0;
    uint64_t m_transferred = 0;
    Progressor m_recvProgress;
    Progressor m_sendProgress;
    // Shared with the local copy in Call; the destructor sets it false so that callbacks returning
    // into a deleted mailer stop.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace qk::netkit
