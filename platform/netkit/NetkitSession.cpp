// NetkitSession: libnetkit's internet session.
//
// Streams copy the proxy settings when they are opened: changing the session
// later does not touch a stream, and a stream does not need its session to
// stay alive.
//
// Invariants:
//  1. A session is deleted only by the Release that takes its count to 0; a
//     Release without a reference (count already 0) is ignored rather than
//     wrapping round.
//  2. Each session is counted in NetkitGlobal while it lives, which keeps
//     libcurl set up for it.
#include "platform/netkit/NetkitSession.h"

#include "platform/netkit/CurlReadStream.h"
#include "platform/netkit/FtpConnection.h"
#include "platform/netkit/NetkitGlobal.h"
#include "platform/netkit/NetkitMailer.h"
#include "platform/tools/Assert.h"

namespace qk::netkit {

NetkitSession::NetkitSession()
{
    NetkitGlobal::ObjectCreated();
    QK_ASSERT(NetkitGlobal::LiveObjects() > 0, "NetkitSession", "a live session is counted (2)");
}

NetkitSession::~NetkitSession()
{
    QK_ASSERT(m_refs.load() == 0, "NetkitSession",
              "only the Release that ends the last reference deletes a session (1)");
    QK_ASSERT(NetkitGlobal::LiveObjects() > 0, "NetkitSession", "a live session is counted (2)");
    NetkitGlobal::ObjectDestroyed();
}

uint32_t NetkitSession::AddRef()
{
    return ++m_refs;
}

uint32_t NetkitSession::Release()
{
    uint32_t refs = m_refs.load();
    do {
        if (refs == 0)
            return 0;
    } while (!m_refs.compare_exchange_weak(refs, refs - 1));
    if (refs == 1)
        delete this;
    return refs - 1;
}

void NetkitSession::SetHttpProxy(const String& name, uint16_t port)
{
    m_proxies.httpName = name;
    m_proxies.httpPort = port;
}

void NetkitSession::SetSocksProxy(const String& name, uint16_t port)
{
    m_proxies.socksName = name;
    m_proxies.socksPort = port;
}

std::unique_ptr<QkStream> NetkitSession::OpenReadStream(const String& url, uint16_t mode)
{
    return std::make_unique<CurlReadStream>(url, mode, m_proxies);
}

std::unique_ptr<INetCoreMailer> NetkitSession::NewMailer()
{
    return std::make_unique<NetkitMailer>(m_proxies, m_timeoutMs);
}

QkRef<INetFTPConnection> NetkitSession::NewFTPConnection()
{
    return QkRef<INetFTPConnection>(new FtpConnection(m_proxies, m_timeoutMs));
}

bool NetkitSession::CloseFTPConnection(uint32_t id)
{
    FtpConnection* connection = FtpConnection::Find(id);
    if (!connection)
        return false;
    connection->Abort();
    return true;
}

} // namespace qk::netkit
