// MailOperation: one queued operation of the core mailer, with the callback
// that ends it, and MailerSink, through which the protocol dialogues report.
#pragma once

#include "platform/netkit/INetCoreMailer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qk::netkit {

struct MailOperation {
    enum class Kind {
        RECV_OPEN,
        RECV_LOGIN,
        RECV_LIST,
        RECV_HEADER,
        RECV_MESSAGE,
        RECV_DELETE,
        RECV_CLOSE,
        SEND_OPEN,
        SEND_MESSAGE,
        SEND_CLOSE,
    };
    Kind kind = Kind::RECV_OPEN;
    std::string server;
    std::string user;
    std::string password;
    uint32_t number = 0;
    INetCoreMIMEMessage* message = nullptr;
    std::vector<INetCoreMailerListEntry>* list = nullptr;
    INetCoreMailerCallback callback = nullptr;
    void* data = nullptr;
};

// What a dialogue tells the mailer about the operation it runs.
class MailerSink {
public:
    // The operation's final result. The mailer (and the dialogue) may be gone
    // when this returns: it is the dialogue's last act for the operation.
    virtual void Finish(int code, const std::string& text) = 0;
    // A result before the final one (a refused recipient). False when the
    // operation was aborted or the mailer deleted meanwhile: stop at once.
    virtual bool Notify(int code, const std::string& text) = 0;
    // Bytes moved so far by the operation; false as for Notify.
    virtual bool Progress(uint64_t bytes) = 0;

protected:
    ~MailerSink() = default;
};

} // namespace qk::netkit
