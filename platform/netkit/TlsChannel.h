// TlsChannel: TLS over a connected, non-blocking socket of the core mailer,
// started when the server agreed to STARTTLS/STLS; the server's certificate
// chain and name are verified against the system's trusted certificates
// (SSL_CERT_FILE / SSL_CERT_DIR name others).
#pragma once

#include <cstddef>
#include <string>

struct ssl_st;

namespace qk::netkit {

class TlsChannel {
public:
    enum class Status { DONE, WANT_READ, WANT_WRITE, CLOSED, FAILED };

    TlsChannel() = default;
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    // Prepares the client side on `fd` for `host` (a name or an address,
    // without brackets); false (and Error()) when it cannot.
    bool Begin(int fd, const std::string& host);
    // One step of the handshake; DONE once the peer is verified.
    Status Handshake();
    // Reads up to `size` bytes; DONE with `got` > 0, or why not.
    Status Read(char* buffer, size_t size, size_t& got);
    // Writes up to `size` bytes; DONE with `sent` > 0, or why not.
    Status Write(const char* buffer, size_t size, size_t& sent);
    // True when the last Read or Write must wait for the socket to take
    // output (a TLS step of its own).
    [[nodiscard]] bool WantsWrite() const { return m_wantsWrite; }
    [[nodiscard]] const std::string& Error() const { return m_error; }

private:
    Status Outcome(int result, const char* step);

    ssl_st* m_ssl = nullptr;
    std::string m_host;
    bool m_wantsWrite = false;
    std::string m_error;
};

} // namespace qk::netkit
