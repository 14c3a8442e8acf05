// OSocketAddr: an IPv4 or IPv6 socket address, as the socket calls take it.
#pragma once

#include <cstdint>
#include <string>

#include <sys/socket.h>

namespace qk {

class OSocketAddr {
public:
    OSocketAddr() = default;
    OSocketAddr(const sockaddr* address, socklen_t length);

    [[nodiscard]] bool isValid() const { return m_length > 0; }
    [[nodiscard]] const sockaddr* get() const
    {
        return reinterpret_cast<const sockaddr*>(&m_storage);
    }
    [[nodiscard]] socklen_t length() const { return m_length; }
    [[nodiscard]] int family() const { return m_storage.ss_family; }
    // 0 for an address that is not IPv4 or IPv6.
    [[nodiscard]] uint16_t getPort() const;
    void setPort(uint16_t port);
    // Numeric host ("127.0.0.1", "::1"); "" when invalid.
    [[nodiscard]] std::string getHost() const;

private:
    sockaddr_storage m_storage{};
    socklen_t m_length = 0;
};

} // namespace qk
