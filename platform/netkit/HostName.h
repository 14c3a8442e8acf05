// HostName: server texts from outside checked before they reach a URL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qk::netkit {

// "name" (letters, digits, '.', '-', '_') or "[v6 literal]" as it stands;
// empty for anything else.
[[nodiscard]] std::string HostForUrl(const std::string& host);

// "host", "host:port", "[v6]" or "[v6]:port" as a plain TCP URL
// ("http://host:port/", for a connect-only transfer); empty when the text is
// anything else.
[[nodiscard]] std::string TcpUrl(const std::string& server, uint16_t defaultPort);

// The host of such a server text as a certificate names it (brackets of an
// IPv6 literal removed); empty when TcpUrl refuses the text.
[[nodiscard]] std::string ServerHost(const std::string& server);

// True when `url` holds only printable ASCII without blanks and no '@' (so no
// account data): what a URL built from the checked texts above and a
// percent-encoded path looks like.
[[nodiscard]] bool IsCheckedUrl(std::string_view url);

} // namespace qk::netkit
