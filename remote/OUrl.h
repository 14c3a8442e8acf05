// OUrl: the address of a server, listener or program -
// [protocol "://"] node [":" service] ["/" resource].
#pragma once

#include <string>
#include <string_view>

namespace qk::remote {

// Parsing, on the text after "protocol://" (or the whole text):
//   1. The first ":" ends the node and starts the service - wherever it
//      stands, also inside the resource; the next "/" ends the node (or the
//      service) and starts the resource.
//   2. A node in brackets is an IPv6 literal: "[::1]:8125" gives node "::1"
//      and service "8125".
//   3. A text starting with "/" names an absolute program:
//      "exe:///usr/bin/prog -x" gives node "/usr/bin/prog" and resource
//      "-x" - the node runs to the first blank, the resource is the rest
//      after the blanks.
// Examples: "tarvo://host:8125" -> (host, 8125, tarvo, ""); "exe://prog/args"
// -> (prog, "", exe, args); "host" -> (host, "", "", "").
class OUrl {
public:
    OUrl() = default;
    explicit OUrl(std::string_view text);
    OUrl(std::string node, std::string service, std::string protocol, std::string resource);

    [[nodiscard]] const char* getNode() const { return m_node.c_str(); }
    [[nodiscard]] const char* getService() const { return m_service.c_str(); }
    [[nodiscard]] const char* getProtocol() const { return m_protocol.c_str(); }
    [[nodiscard]] const char* getResource() const { return m_resource.c_str(); }
    void setNode(std::string_view v) { m_node = v; }
    void setService(std::string_view v) { m_service = v; }
    void setProtocol(std::string_view v) { m_protocol = v; }
    void setResource(std::string_view v) { m_resource = v; }

    // The service as a TCP port: its leading decimal digits (0 when it has
    // none, or when they exceed 65535).
    [[nodiscard]] int getPort() const;

private:
    std::string m_node;
    std::string m_service;
    std::string m_protocol;
    std::string m_resource;
};

} // namespace qk::remote
