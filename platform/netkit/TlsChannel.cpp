// TlsChannel: see the header.
//
// Every connection gets a context of its own that loads the default trust
// paths when it is made, so a changed SSL_CERT_FILE counts from the next
// connection on. TLS 1.2 is the least accepted; the peer must present a
// chain ending at a trusted certificate and naming `host` (a DNS name, or
// the address itself for an address); anything else ends the handshake with
// the verifier's reason.
//
// Invariants:
//  1. Nothing is read or written in the clear once Begin succeeded.
//  2. The socket stays the caller's: the channel never closes it.
#include "platform/netkit/TlsChannel.h"

#include "platform/tools/Assert.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

namespace qk::netkit {

namespace {

bool IsAddress(const std::string& host)
{
    unsigned char buffer[sizeof(struct in6_addr)];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
           inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

std::string QueuedErrors()
{
    std::string text;
    while (const unsigned long code = ERR_get_error()) {
        char line[256];
        ERR_error_string_n(code, line, sizeof line);
        if (!text.empty())
            text += "; ";
        text += line;
    }
    return text;
}

} // namespace

TlsChannel::~TlsChannel()
{
    QK_ASSERT(!m_ssl || !SSL_get_rbio(m_ssl) || BIO_get_close(SSL_get_rbio(m_ssl)) == BIO_NOCLOSE,
              "TlsChannel::~TlsChannel", "the socket stays the caller's (2)");
    if (m_ssl)
        SSL_free(m_ssl);
}

bool TlsChannel::Begin(int fd, const std::string& host)
{
    m_host = host;
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) {
        m_error = "TLS cannot start: " + QueuedErrors();
        return false;
    }
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    const bool trusted = SSL_CTX_set_default_verify_paths(ctx) == 1;
    m_ssl = trusted ? SSL_new(ctx) : nullptr;
    SSL_CTX_free(ctx); // the connection holds its own reference
    if (!m_ssl || SSL_set_fd(m_ssl, fd) != 1) {
        m_error = "TLS cannot start: " + QueuedErrors();
        return false;
    }
    bool named = false;
    if (IsAddress(host)) {
        named = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), host.c_str()) == 1;
    } else {
        named = SSL_set1_host(m_ssl, host.c_str()) == 1 &&
                SSL_set_tlsext_host_name(m_ssl, host.c_str()) == 1;
    }
    if (!named) {
        m_error = "TLS cannot check the server name " + host;
        return false;
    }
    SSL_set_connect_state(m_ssl);
    return true;
}

TlsChannel::Status TlsChannel::Handshake()
{
    ERR_clear_error();
    const int result = SSL_do_handshake(m_ssl);
    if (result == 1)
        return Status::DONE;
    const Status status = Outcome(result, "handshake");
    if (status == Status::FAILED || status == Status::CLOSED) {
        const long verified = SSL_get_verify_result(m_ssl);
        if (verified != X509_V_OK)
            m_error = "the server's certificate is not accepted for " + m_host + ": " +
                      X509_verify_cert_error_string(verified);
        else if (status == Status::CLOSED)
            m_error = "the server closed the connection during the TLS handshake";
    }
    return status;
}

TlsChannel::Status TlsChannel::Read(char* buffer, size_t size, size_t& got)
{
    got = 0;
    QK_ASSERT(m_ssl, "TlsChannel::Read", "nothing is read in the clear (1)");
    ERR_clear_error();
    const int result = SSL_read_ex(m_ssl, buffer, size, &got);
    return result == 1 ? Status::DONE : Outcome(result, "read");
}

TlsChannel::Status TlsChannel::Write(const char* buffer, size_t size, size_t& sent)
{
    sent = 0;
    QK_ASSERT(m_ssl, "TlsChannel::Write", "nothing is written in the clear (1)");
    ERR_clear_error();
    const int result = SSL_write_ex(m_ssl, buffer, size, &sent);
    return result == 1 ? Status::DONE : Outcome(result, "write");
}

TlsChannel::Status TlsChannel::Outcome(int result, const char* step)
{
    m_wantsWrite = false;
    switch (SSL_get_error(m_ssl, result)) {
    case SSL_ERROR_WANT_READ: return Status::WANT_READ;
    case SSL_ERROR_WANT_WRITE: m_wantsWrite = true; return Status::WANT_WRITE;
    case SSL_ERROR_ZERO_RETURN: return Status::CLOSED;
    case SSL_ERROR_SYSCALL:
        if (ERR_peek_error() == 0) {
            m_error = std::string("TLS ") + step + ": the connection broke";
            return Status::CLOSED;
        }
        break;
    default: break;
    }
    m_error = std::string("TLS ") + step + " failed: " + QueuedErrors();
    return Status::FAILED;
}

} // namespace qk::netkit
