// INetFTPConnection: one FTP account on one server, made by a session
// (INetSession::NewFTPConnection), reference-counted; its requests share its
// control connection. It broadcasts transfer hints (INetTransferHint.h) to
// its listeners. Shared by libnetkit and its users.
#pragma once

#include "platform/netkit/INetFTPRequest.h"
#include "platform/netkit/INetTransferHint.h"
#include "platform/tools/QkRefBase.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class INetFTPConnection : public QkRefBase {
public:
    // The server ("name", "[v6]"; port 21 by default) and the account (no
    // user: anonymous). Taken when a request starts.
    virtual void SetHost(const String& host) = 0;
    [[nodiscard]] virtual const String& GetHost() const = 0;
    virtual void SetPort(uint16_t port) = 0;
    [[nodiscard]] virtual uint16_t GetPort() const = 0;
    virtual void SetUser(const String& user) = 0;
    [[nodiscard]] virtual const String& GetUser() const = 0;
    virtual void SetPassword(const String& password) = 0;
    [[nodiscard]] virtual const String& GetPassword() const = 0;

    [[nodiscard]] uint32_t GetBroadcasterType() const { return INET_BROADCASTER_TYPE; }
    // Listeners are not owned; one must be removed before it goes.
    virtual void AddListener(INetTransferListener* listener) = 0;
    virtual void RemoveListener(INetTransferListener* listener) = 0;
    // Unique within the process, never 0; the session closes by it.
    [[nodiscard]] virtual uint32_t GetId() const = 0;
    // Why the last request failed: the server's reply or the library's text.
    [[nodiscard]] virtual const String& GetErrorText() const = 0;
    // Stops every request and drops the connection; no hint comes after.
    virtual void Abort() = 0;

    // A request listing the entries of its path (a folder) whose names match
    // `pattern` ('*' and '?').
    [[nodiscard]] virtual QkRef<INetFTPListRequest> NewListRequest(const String& pattern) = 0;
    [[nodiscard]] virtual QkRef<INetFTPRetrieveRequest> NewRetrieveRequest() = 0;
};

} // namespace qk
