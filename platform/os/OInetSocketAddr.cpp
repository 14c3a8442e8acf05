// OInetSocketAddr: getaddrinfo for streams over TCP.
#include "platform/os/OInetSocketAddr.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <string>

namespace qk {

std::vector<OSocketAddr> OInetSocketAddr::resolve(std::string_view host, uint16_t port,
                                                  bool passive)
{
    // AF_UNSPEC asks for both IPv4 and IPv6 addresses, and AI_NUMERICSERV says the service is a
    // decimal port, so no service-name lookup is made.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
    const std::string node(host);
    const std::string service = std::to_string(port);
    addrinfo* found = nullptr;
    std::vector<OSocketAddr> out;
    // An empty host is passed as null, which with AI_PASSIVE gives the wildcard addresses and
    // otherwise the loopback ones. On a failure nothing was allocated, so the empty list comes
    // back without a free.
    if (getaddrinfo(node.empty() ? nullptr : node.c_str(), service.c_str(), &hints, &found) != 0)
        return out;
    for (addrinfo* a = found; a; a = a->ai_next)
        out.emplace_back(a->ai_addr, a->ai_addrlen);
    freeaddrinfo(found);
    return out;
}

OSocketAddr OInetSocketAddr::loopback(uint16_t port)
{
    sockaddr_in in{};
    in.sin_family = AF_INET;
    // Port and address are stored in network byte order.
    in.sin_port = htons(port);
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return OSocketAddr(reinterpret_cast<const sockaddr*>(&in), sizeof in);
}

OSocketAddr OInetSocketAddr::anyLocal(uint16_t port)
{
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    in.sin_addr.s_addr = htonl(INADDR_ANY);
    return OSocketAddr(reinterpret_cast<const sockaddr*>(&in), sizeof in);
}

} // namespace qk
