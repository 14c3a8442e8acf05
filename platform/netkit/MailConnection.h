// MailConnection: one TCP connection of the core mailer, opened through
// libcurl on the library's pump and then read line by line and written from
// the main context, without blocking; TLS can be started on it (STARTTLS).
#pragma once

#include "platform/netkit/CurlPump.h"
#include "platform/netkit/ProxySettings.h"
#include "platform/netkit/TlsChannel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qk::netkit {

class MailConnection {
public:
    struct Events {
        // The connection is up (true) or could not be made (false, why).
        std::function<void(bool, const std::string&)> connected;
        // One received line without its line end (valid during the call).
        std::function<void(std::string_view)> line;
        // The connection broke or timed out while a reply was awaited.
        std::function<void(const std::string&)> failed;
        // Bytes of the pending output were written.
        std::function<void(uint64_t)> wrote;
        // TLS is up and the server verified (a failed handshake is `failed`).
        std::function<void()> secured;
    };

    MailConnection(CurlPump& pump, Events events);
    ~MailConnection();
    MailConnection(const MailConnection&) = delete;
    MailConnection& operator=(const MailConnection&) = delete;

    // Connects to host[:port] (defaultPort when none); false when it could
    // not even start. `connected` follows from the main context.
    bool Connect(const std::string& server, uint16_t defaultPort);
    // Queues bytes and writes what the socket takes.
    void Send(std::string bytes);
    // Starts TLS for the host connected to: `secured` or `failed` follows.
    // Bytes that came in the clear after the server's go-ahead are dropped.
    void StartTls();
    [[nodiscard]] bool IsSecure() const { return m_tls && !m_handshaking; }
    // While a reply is awaited, silence for `timeoutMs` fails the connection.
    void AwaitReply(bool waiting);
    void SetTimeout(unsigned timeoutMs) { m_timeoutMs = timeoutMs; }
    // Connections made from now on go through these proxies.
    void SetProxies(const ProxySettings& proxies) { m_proxies = proxies; }
    [[nodiscard]] bool IsOpen() const { return m_open; }
    // Drops the connection at once, without events.
    void Close();

private:
    static gboolean OnReady(gint fd, GIOCondition cond, gpointer self);
    static gboolean OnTimeout(gpointer self);

    void Watch();
    void Unwatch();
    void ArmTimer();
    void DisarmTimer();
    void StartTimer(unsigned ms);
    // Writes what the socket takes at once, from Send (no event).
    void WriteNow();
    bool Flush();               // false when the connection failed (events may be gone)
    bool Receive();             // same
    bool Shake();               // same
    void Fail(std::string why); // by value: Close may free its source

    enum class Io { OK, AGAIN, CLOSED, FAILED };
    // One read or write on the socket, through TLS when it runs; `why` for
    // CLOSED and FAILED.
    Io RawRecv(char* buffer, size_t size, size_t& got, std::string& why);
    Io RawSend(const char* buffer, size_t size, size_t& sent, std::string& why);
    Io TlsOutcome(TlsChannel::Status status, std::string& why) const;
    static Io CurlOutcome(CURLcode rc, std::string& why);

    CurlPump& m_pump;
    Events m_events;
    CURL* m_easy = nullptr;
    curl_socket_t m_fd = CURL_SOCKET_BAD;
    std::string m_host; // as the certificate must name it
    std::unique_ptr<TlsChannel> m_tls;
    bool m_handshaking = false;
    bool m_shakeStarted = false;
    std::string m_failure; // a TLS start that failed, reported from the context
    // Counts StartTls calls: lines read before it are not handed on after.
    unsigned m_tlsStarts = 0;
    bool m_open = false;
    bool m_waiting = false;
    unsigned m_timeoutMs = 120000;
    ProxySettings m_proxies;
    GSource* m_watch = nullptr;
    GIOCondition m_watched{};
    GSource* m_timer = nullptr;
    gint64 m_lastHeard = 0; // monotonic µs: the silence limit counts from here
    std::string m_in;
    std::string m_out;
    size_t m_outSent = 0;      // of m_out: written bytes are dropped all at once
    uint64_t m_unreported = 0; // written by Send, not yet told through `wrote`
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace qk::netkit
