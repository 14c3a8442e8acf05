// OSocketAddr: a sockaddr_storage with its length.
#include "platform/os/OSocketAddr.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>

namespace qk {

OSocketAddr::OSocketAddr(const sockaddr* address, socklen_t length)
{
    // A null address, a zero length or a length larger than sockaddr_storage leaves the object
    // empty (length 0, isValid false), so no partial address is ever copied.
    if (address && length > 0 && length <= socklen_t(sizeof m_storage)) {
        std::memcpy(&m_storage, address, length);
        m_length = length;
    }
}

uint16_t OSocketAddr::getPort() const
{
    // Ports are held in network byte order: ntohs gives the host-order number here, and setPort
    // converts back with htons.
    if (m_storage.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&m_storage)->sin_port);
    if (m_storage.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&m_storage)->sin6_port);
    return 0;
}

void OSocketAddr::setPort(uint16_t port)
{
    // For any family other than IPv4 or IPv6, the address is left unchanged.
    if (m_storage.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in*>(&m_storage)->sin_port = htons(port);
    else if (m_storage.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&m_storage)->sin6_port = htons(port);
}

std::string OSocketAddr::getHost() const
{
    if (!isValid())
        return {};
    char host[NI_MAXHOST];
    // NI_NUMERICHOST formats the address without any name lookup; a failure yields "".
    if (getnameinfo(get(), m_length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
        return {};
    return host;
}

} // namespace qk
