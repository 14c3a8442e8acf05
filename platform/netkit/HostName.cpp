// HostName: see the header. Nothing but the checked characters gets through,
// so no server text can add to or change a URL.
#include "platform/netkit/HostName.h"

#include <cctype>

namespace qk::netkit {

namespace {

// These are the only characters a plain host may carry; anything else, such as '/', '@', ':' or a
// blank, makes HostForUrl refuse the host.
bool IsHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

} // namespace

std::string HostForUrl(const std::string& host)
{
    if (host.empty() || host == "[]")
        return {};
    // A bracketed literal needs something between its brackets and only hex digits, ':' and '.'
    // inside. It is returned with its brackets, as a URL writes it.
    if (host[0] == '[') {
        if (host.size() < 3 || host.back() != ']')
            return {};
        for (char c : host.substr(1, host.size() - 2))
            if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'))
                return {};
        return host;
    }
    for (char c : host)
        if (!IsHostChar(c))
            return {};
    return host;
}

namespace {

// Splits "host[:port]" / "[v6][:port]"; false when the shape is wrong.
bool SplitServer(const std::string& server, std::string& host, std::string& port)
{
    // "[::1]:21" gives "[::1]" and "21", while text after ']' other than ':' is refused. "[::1]:"
    // gives an empty port.
    if (!server.empty() && server[0] == '[') {
        const size_t close = server.find(']');
        if (close == std::string::npos)
            return false;
        host = server.substr(0, close + 1);
        if (close + 1 < server.size()) {
            if (server[close + 1] != ':')
                return false;
            port = server.substr(close + 2);
        }
    } else {
        // The split is at the first ':', so "a:b:c" leaves port "b:c", which TcpUrl refuses, and
        // "host:" leaves an empty port.
        const size_t colon = server.find(':');
        host = server.substr(0, colon);
        if (colon != std::string::npos)
            port = server.substr(colon + 1);
    }
    return true;
}

} // namespace

std::string TcpUrl(const std::string& server, uint16_t defaultPort)
{
    std::string host;
    std::string port;
    if (!SplitServer(server, host, port))
        return {};
    host = HostForUrl(host);
    if (host.empty())
        return {};
    unsigned long number = defaultPort;
    if (!port.empty()) {
        // At most five digits keeps std::stoul from failing. An empty port takes defaultPort, and
        // 0 or anything over 65535, such as "99999", is refused.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return {};
        number = std::stoul(port);
    }
    if (number == 0 || number > 65535)
        return {};
    return "http://" + host + ":" + std::to_string(number) + "/";
}

std::string ServerHost(const std::string& server)
{
    std::string host;
    std::string port;
    if (!SplitServer(server, host, port) || HostForUrl(host).empty())
        return {};
    if (host[0] == '[')
        return host.substr(1, host.size() - 2);
    return host;
}

bool IsCheckedUrl(std::string_view url)
{
    // Bytes up to the blank, DEL and every non-ASCII byte are refused, as is '@'.
    for (const unsigned char c : url)
        if (c <= ' ' || c >= 0x7F || c == '@')
            return false;
    return !url.empty();
}

} // namespace qk::netkit
