// OUrl: parsing of server, listener and program addresses.
#include "remote/OUrl.h"

#include <cctype>

namespace qk::remote {

OUrl::OUrl(std::string node, std::string service, std::string protocol, std::string resource)
    : m_node(std::move(node)), m_service(std::move(service)), m_protocol(std::move(protocol)),
      m_resource(std::move(resource))
{
}

OUrl::OUrl(std::string_view text)
{
    std::string_view s = text;
    if (const size_t p = s.find("://"); p != std::string_view::npos) {
        m_protocol = s.substr(0, p);
        s.remove_prefix(p + 3);
    }
    // A leading slash makes the rest a program path with arguments: "/bin/srv  -v" gives node
    // "/bin/srv" and resource "-v".
    if (!s.empty() && s.front() == '/') {
        // An absolute program path; its arguments follow a blank.
        const size_t blank = s.find_first_of(" \t");
        m_node = s.substr(0, blank);
        if (blank != std::string_view::npos) {
            const size_t start = s.find_first_not_of(" \t", blank);
            if (start != std::string_view::npos)
                m_resource = s.substr(start);
        }
        return;
    }
    bool hasService = false;
    // A bracketed node may hold colons: "[::1]:80" gives node "::1" and service "80"; without a
    // closing bracket, the text up to the first slash becomes the node.
    if (!s.empty() && s.front() == '[') {
        if (const size_t close = s.find(']'); close != std::string_view::npos) {
            m_node = s.substr(1, close - 1);
            s.remove_prefix(close + 1);
            if (!s.empty() && s.front() == ':') {
                hasService = true;
                s.remove_prefix(1);
            }
        }
    } else if (const size_t colon = s.find(':'); colon != std::string_view::npos) {
        m_node = s.substr(0, colon);
        hasService = true;
        s.remove_prefix(colon + 1);
    }
    const size_t slash = s.find('/');
    // Without a colon, the text before the first slash is the node, so "host/obj" gives node
    // "host".
    std::string& head = hasService ? m_service : m_node;
    if (slash == std::string_view::npos) {
        head += s;
    } else {
        head += s.substr(0, slash);
        m_resource = s.substr(slash + 1);
    }
}

// Reads leading digits only: "80x" gives 80, and an empty or non-numeric service, or a value above
// 65535, gives 0.
int OUrl::getPort() const
{
    long port = 0;
    for (char c : m_service) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        port = port * 10 + (c - '0');
        if (port > 65535)
            return 0;
    }
    return int(port);
}

} // namespace qk::remote
