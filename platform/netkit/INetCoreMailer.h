// INetCoreMailer: the internet library's SMTP and POP3 client. Made by a
// session (INetSession::NewMailer), owned by the caller; shared by libnetkit
// and its users.
//
// Every network operation takes a callback and a data pointer and answers at
// once whether it started. Later, while the host's event loop runs, it calls
// back (mailer, code, text or null, data, null):
//  - receiving (POP3) operations report INETMAIL_OK (1) on success, another
//    code on failure, with the server's or the library's text;
//  - sending (SMTP) operations report the SMTP reply code; a failure without
//    a reply (no connection, time-out) reports INETMAIL_NO_REPLY (0).
// Rules:
//  - no callback from inside the call that starts an operation;
//  - operations started while one runs (from a callback too) are queued;
//  - every started operation ends with exactly one final callback; sending a
//    message may call back before that for each refused recipient (450, 550
//    or 553 with the server's text);
//  - after Abort, and once the mailer is deleted (from a callback too), no
//    callback comes any more.
// The text passed to a callback lives only during the call.
#pragma once

#include "platform/netkit/INetCoreMIMEMessage.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class INetCoreMailer;

using INetCoreMailerCallback = int (*)(INetCoreMailer* pMailer, int nReply, String* pReplyText,
                                       void* pData, void* pReserved);

inline constexpr int INETMAIL_NO_REPLY = 0;
inline constexpr int INETMAIL_OK = 1;
// A POP3 server's "-ERR" answer.
inline constexpr int INETMAIL_ERR = 2;
// Refusal codes of single recipients after which a send goes on.
inline constexpr int SMTP_RCPT_BUSY = 450;
inline constexpr int SMTP_RCPT_UNKNOWN = 550;
inline constexpr int SMTP_RCPT_BAD_NAME = 553;
// The final code of a send whose recipients were all refused.
inline constexpr int SMTP_NO_RECIPIENT = 554;

// One entry of a POP3 message list.
struct INetCoreMailerListEntry {
    uint32_t number;
    uint32_t size;
};

class INetCoreMailer {
public:
    virtual ~INetCoreMailer() = default;

    // A new empty message, owned by the caller.
    [[nodiscard]] virtual std::unique_ptr<INetCoreMIMEMessage> NewMessage() = 0;

    // Receiving. `server` is "host" or "host:port" (110 by default).
    virtual bool OpenRecvConnection(const String& server, INetCoreMailerCallback cb,
                                    void* data) = 0;
    virtual bool LoginRecvConnection(const String& user, const String& password,
                                     INetCoreMailerCallback cb, void* data) = 0;
    // Fills `list` (kept alive by the caller until the callback).
    virtual bool GetMessageList(std::vector<INetCoreMailerListEntry>& list,
                                INetCoreMailerCallback cb, void* data) = 0;
    // The header texts of message `number` into `message`.
    virtual bool RetrieveMessageHeader(uint32_t number, INetCoreMIMEMessage& message,
                                       INetCoreMailerCallback cb, void* data) = 0;
    // The whole message: header texts and children, the body into its
    // document stream.
    virtual bool RetrieveMessage(uint32_t number, INetCoreMIMEMessage& message,
                                 INetCoreMailerCallback cb, void* data) = 0;
    // Marks message `number` deleted; the server removes it at close.
    virtual bool DeleteMessage(uint32_t number, INetCoreMailerCallback cb, void* data) = 0;
    virtual bool CloseRecvConnection(INetCoreMailerCallback cb, void* data) = 0;

    // Sending. `server` is "host" or "host:port" (25 by default).
    virtual bool OpenSendConnection(const String& server, INetCoreMailerCallback cb,
                                    void* data) = 0;
    virtual bool SendMessage(INetCoreMIMEMessage& message, INetCoreMailerCallback cb,
                             void* data) = 0;
    virtual bool CloseSendConnection(INetCoreMailerCallback cb, void* data) = 0;

    // Drops both connections and every queued operation, without callbacks.
    virtual void Abort() = 0;

    // Progress: called with INETMAIL_OK while bytes move; null clears.
    virtual void SetRecvTransferCallback(INetCoreMailerCallback cb, void* data) = 0;
    virtual void SetSendTransferCallback(INetCoreMailerCallback cb, void* data) = 0;
    // Bytes received or sent by the current (or last) transfer.
    [[nodiscard]] virtual uint64_t GetTransferCount() const = 0;
};

} // namespace qk
