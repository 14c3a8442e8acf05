// CurlProxy: a session's proxies put on a curl transfer.
#pragma once

#include "platform/netkit/ProxySettings.h"

#include <curl/curl.h>
#include <string>

namespace qk::netkit {

// "scheme://name[:port]"; a name that already carries a scheme keeps it.
[[nodiscard]] std::string ProxyUrl(const char* scheme, const String& name, uint16_t port);

// SOCKS alone is the proxy; SOCKS with HTTP is the way to the HTTP proxy;
// neither is a direct connection (the process environment is never asked).
// `tunnel` makes curl ask the HTTP proxy for a tunnel (CONNECT), which
// protocols other than HTTP need.
void ApplyProxies(CURL* easy, const ProxySettings& proxies, bool tunnel);

} // namespace qk::netkit
