// INetSession: the internet library's session, the object through which the
// rest of the system reaches the network: remote read streams and the core
// mailer.
//
// The class is abstract and shared by libnetkit (which implements it) and
// its users (which reach it only through a pointer from the library's
// "NewINetSession" entry point and virtual calls), so both sides must be
// built from this header with one compiler.
//
// Reference counting: a new session has no reference; whoever keeps it takes
// one with AddRef and gives it back with Release, and the last Release
// deletes it. INetSessionRef does that pairing for a holder.
#pragma once

#include "platform/netkit/INetCoreMailer.h"
#include "platform/netkit/INetFTPConnection.h"
#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>

namespace qk {

class INetSession {
public:
    // Takes a reference; answers the new count.
    virtual uint32_t AddRef() = 0;
    // Gives one back; the last one deletes the session. Answers the new count.
    virtual uint32_t Release() = 0;

    // Proxies for every later transfer of this session. An empty name means
    // no proxy of that kind (the process environment is not consulted); port
    // 0 means the proxy kind's usual port. With both set, connections go
    // through the SOCKS proxy to the HTTP proxy.
    virtual void SetHttpProxy(const String& name, uint16_t port) = 0;
    virtual void SetSocksProxy(const String& name, uint16_t port) = 0;
    [[nodiscard]] virtual const String& GetHttpProxyName() const = 0;
    [[nodiscard]] virtual uint16_t GetHttpProxyPort() const = 0;
    [[nodiscard]] virtual const String& GetSocksProxyName() const = 0;
    [[nodiscard]] virtual uint16_t GetSocksProxyPort() const = 0;

    // A read stream on an http, https or ftp URL, owned by the caller. Never
    // null: a stream that could not be opened reports its error through
    // GetError() (ERRCODE_IO_NOTEXISTS for a missing document,
    // ERRCODE_IO_ACCESSDENIED for a refused one or a mode asking to write,
    // ERRCODE_IO_GENERAL otherwise). `mode` is a platform stream mode.
    [[nodiscard]] virtual std::unique_ptr<QkStream> OpenReadStream(const String& url,
                                                                   uint16_t mode) = 0;

    // A new SMTP and POP3 client, owned by the caller; null when the library
    // can't make one. It connects through the session's proxies.
    [[nodiscard]] virtual std::unique_ptr<INetCoreMailer> NewMailer() = 0;

    // A new FTP connection (counted); it takes the proxies and time-out the
    // session has now.
    [[nodiscard]] virtual QkRef<INetFTPConnection> NewFTPConnection() = 0;
    // Aborts the connection with that id (no hint comes from it any more);
    // false when there is none.
    virtual bool CloseFTPConnection(uint32_t id) = 0;

    // How long a server may stay silent while an answer is awaited before
    // the operation fails; applies to mailers and connections made later.
    // TIMEOUT_DEFAULT_MS unless set.
    static constexpr uint32_t TIMEOUT_DEFAULT_MS = 120000;
    virtual void SetTimeout(uint32_t ms) = 0;
    [[nodiscard]] virtual uint32_t GetTimeout() const = 0;

protected:
    // Only Release deletes a session.
    virtual ~INetSession() = default;
};

// Holds one counted reference to a session (or none).
class INetSessionRef {
public:
    INetSessionRef() = default;
    explicit INetSessionRef(INetSession* s) : m_session(s)
    {
        if (m_session)
            m_session->AddRef();
    }
    INetSessionRef(const INetSessionRef& o) : INetSessionRef(o.m_session) {}
    INetSessionRef(INetSessionRef&& o) noexcept : m_session(o.m_session) { o.m_session = nullptr; }
    INetSessionRef& operator=(INetSessionRef o) noexcept
    {
        std::swap(m_session, o.m_session);
        return *this;
    }
    ~INetSessionRef()
    {
        if (m_session)
            m_session->Release();
    }

    [[nodiscard]] INetSession* get() const { return m_session; }
    INetSession* operator->() const { return m_session; }
    explicit operator bool() const { return m_session != nullptr; }
    void reset() { INetSessionRef().swap(*this); }
    void swap(INetSessionRef& o) noexcept { std::swap(m_session, o.m_session); }

private:
    INetSession* m_session = nullptr;
};

} // namespace qk
