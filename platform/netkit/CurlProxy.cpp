// CurlProxy: see the header. curl copies the option texts, so the URLs may
// be temporaries.
#include "platform/netkit/CurlProxy.h"

namespace qk::netkit {

std::string ProxyUrl(const char* scheme, const String& name, uint16_t port)
{
    // Appended piece by piece: g++ 12 warns (-Wrestrict) on "literal" + string here.
    std::string url;
    if (name.find("://") == std::string::npos)
        url.append(scheme).append("://");
    url += name;
    if (port != 0)
        url.append(":").append(std::to_string(port));
    return url;
}

void ApplyProxies(CURL* h, const ProxySettings& proxies, bool tunnel)
{
    const bool http = !proxies.httpName.empty();
    const bool socks = !proxies.socksName.empty();
    if (http) {
        curl_easy_setopt(h, CURLOPT_PROXY,
                         ProxyUrl("http", proxies.httpName, proxies.httpPort).c_str());
        if (tunnel)
            curl_easy_setopt(h, CURLOPT_HTTPPROXYTUNNEL, 1L);
        if (socks)
            curl_easy_setopt(h, CURLOPT_PRE_PROXY,
                             ProxyUrl("socks5", proxies.socksName, proxies.socksPort).c_str());
    } else if (socks) {
        curl_easy_setopt(h, CURLOPT_PROXY,
                         ProxyUrl("socks5", proxies.socksName, proxies.socksPort).c_str());
    } else {
        curl_easy_setopt(h, CURLOPT_PROXY, "");
    }
}

} // namespace qk::netkit
