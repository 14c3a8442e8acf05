// MailConnection: a line connection for the SMTP and POP3 dialogues.
//
// libcurl makes the connection (name resolution and connect without
// blocking, on the pump; a connect-only transfer on a plain TCP URL, so that
// curl speaks no protocol on it), then the connection's socket is watched
// from the main context and read and written through curl_easy_recv/send,
// or through a TlsChannel once the dialogue started TLS on it.
//
// An event may delete the connection: nothing of it is touched after an
// event unless it is still alive.
//
// Invariants:
//  1. Events come only from sources dispatched by the context, never from a
//     member call.
//  2. After Close or a failure no event comes.
//  3. The server text from outside never reaches the URL but as a checked
//     host name and port.
//  4. Once StartTls ran, no byte goes or is taken in the clear: what came
//     before the handshake is dropped, and the handshake fails the
//     connection unless the server's certificate is verified.
#include "platform/netkit/MailConnection.h"

#include "platform/netkit/CurlProxy.h"
#include "platform/netkit/HostName.h"
#include "platform/tools/Assert.h"

#include <glib-unix.h>
#include <utility>

namespace qk::netkit {

namespace {

constexpr size_t READ_CHUNK = 64 * 1024;
constexpr const char* CLOSED_TEXT = "the server closed the connection";
// Read at most this much in the clear per wake-up, so that other sources get
// their turn (the socket stays readable, so the rest comes next time).
constexpr size_t READ_PER_WAKE = 1024 * 1024;
// A line longer than this is a broken peer, not a mail (lines are at most
// 1000 bytes by the mail standards).
constexpr size_t MAX_LINE = 1024 * 1024;

} // namespace

MailConnection::MailConnection(CurlPump& pump, Events events)
    : m_pump(pump), m_events(std::move(events))
{
}

MailConnection::~MailConnection()
{
    *m_alive = false;
    Close();
}

bool MailConnection::Connect(const std::string& server, uint16_t defaultPort)
{
    Close();
    const std::string url = TcpUrl(server, defaultPort);
    if (url.empty())
        return false;
    QK_ASSERT(IsCheckedUrl(url), "MailConnection::Connect",
              "the server text reaches the URL only as a checked host and port (3)");
    m_host = ServerHost(server);
    m_easy = curl_easy_init();
    if (!m_easy)
        return false;
    curl_easy_setopt(m_easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_easy, CURLOPT_CONNECT_ONLY, 1L);
    // curl_easy_recv takes at most this much at once.
    curl_easy_setopt(m_easy, CURLOPT_BUFFERSIZE, static_cast<long>(READ_CHUNK));
    ApplyProxies(m_easy, m_proxies, true); // the session's only, never the environment's
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeoutMs));
    m_pump.Keep(m_easy);
    const bool started = m_pump.Start(m_easy, [this](CURLcode rc) {
        std::string why;
        if (rc == CURLE_OK) {
            curl_easy_getinfo(m_easy, CURLINFO_ACTIVESOCKET, &m_fd);
            m_open = m_fd != CURL_SOCKET_BAD;
            if (m_open)
                Watch();
            else
                why = "no socket";
        } else {
            why = curl_easy_strerror(rc);
        }
        if (!m_open)
            Close();
        if (m_events.connected)
            m_events.connected(m_open, why);
    });
    if (!started)
        Close();
    return started;
}

void MailConnection::Close()
{
    Unwatch();
    DisarmTimer();
    m_tls.reset(); // before the socket goes (invariant 2 of TlsChannel)
    m_handshaking = false;
    m_failure.clear();
    if (m_easy) {
        m_pump.Cancel(m_easy);
        curl_easy_cleanup(m_easy); // closes the socket
        m_easy = nullptr;
    }
    m_fd = CURL_SOCKET_BAD;
    m_open = false;
    m_waiting = false;
    m_in.clear();
    m_out.clear();
    m_outSent = 0;
    m_unreported = 0;
}

void MailConnection::Send(std::string bytes)
{
    if (!m_open)
        return;
    if (m_outSent == m_out.size()) {
        m_out = std::move(bytes); // a whole mail is not copied again
        m_outSent = 0;
    } else {
        m_out += bytes;
    }
    WriteNow();
    Watch();
}

void MailConnection::WriteNow()
{
    if (m_handshaking)
        return;
    size_t total = 0;
    while (m_outSent < m_out.size()) {
        size_t sent = 0;
        std::string why;
        // A failure shows on the socket and is reported from the context.
        if (RawSend(m_out.data() + m_outSent, m_out.size() - m_outSent, sent, why) != Io::OK)
            break;
        m_outSent += sent;
        total += sent;
    }
    if (total > 0)
        m_lastHeard = g_get_monotonic_time();
    m_unreported += total; // told from the context (invariant 1)
}

void MailConnection::StartTls()
{
    if (!m_open || m_tls)
        return;
    m_in.clear(); // invariant 4: nothing said in the clear counts after this
    ++m_tlsStarts;
    m_tls = std::make_unique<TlsChannel>();
    if (!m_tls->Begin(static_cast<int>(m_fd), m_host))
        m_failure = m_tls->Error(); // reported from the context (invariant 1)
    m_handshaking = true;
    m_shakeStarted = false; // the first step writes: wake when writable
    m_waiting = true;
    ArmTimer();
    Unwatch();
    Watch();
}

void MailConnection::AwaitReply(bool waiting)
{
    m_waiting = waiting;
    if (waiting)
        ArmTimer();
    else
        DisarmTimer();
}

void MailConnection::Watch()
{
    if (!m_open)
        return;
    int cond = G_IO_IN | G_IO_ERR | G_IO_HUP;
    if (m_outSent < m_out.size() || (m_tls && m_tls->WantsWrite()) ||
        (m_handshaking && !m_shakeStarted))
        cond |= G_IO_OUT;
    if (m_watch && m_watched == cond)
        return;
    Unwatch();
    m_watched = static_cast<GIOCondition>(cond);
    m_watch = g_unix_fd_source_new(m_fd, m_watched);
    g_source_set_callback(m_watch, G_SOURCE_FUNC(&MailConnection::OnReady), this, nullptr);
    g_source_attach(m_watch, m_pump.Context());
}

void MailConnection::Unwatch()
{
    if (m_watch) {
        g_source_destroy(m_watch);
        g_source_unref(m_watch);
        m_watch = nullptr;
    }
}

void MailConnection::ArmTimer()
{
    // One timer for the whole wait: input only moves m_lastHeard, and the
    // timer, when it fires early, waits out the rest.
    m_lastHeard = g_get_monotonic_time();
    if (!m_timer)
        StartTimer(m_timeoutMs);
}

void MailConnection::StartTimer(unsigned ms)
{
    m_timer = g_timeout_source_new(ms);
    g_source_set_callback(m_timer, &MailConnection::OnTimeout, this, nullptr);
    g_source_attach(m_timer, m_pump.Context());
}

void MailConnection::DisarmTimer()
{
    if (m_timer) {
        g_source_destroy(m_timer);
        g_source_unref(m_timer);
        m_timer = nullptr;
    }
}

gboolean MailConnection::OnTimeout(gpointer selfPtr)
{
    auto* self = static_cast<MailConnection*>(selfPtr);
    g_source_unref(self->m_timer); // removed by the answer below
    self->m_timer = nullptr;
    const gint64 silentMs = (g_get_monotonic_time() - self->m_lastHeard) / 1000;
    if (silentMs < gint64(self->m_timeoutMs))
        self->StartTimer(unsigned(self->m_timeoutMs - silentMs));
    else
        self->Fail("time-out: the server did not answer");
    return G_SOURCE_REMOVE;
}

gboolean MailConnection::OnReady(gint, GIOCondition cond, gpointer selfPtr)
{
    auto* self = static_cast<MailConnection*>(selfPtr);
    if (self->m_handshaking) {
        if (!self->Shake())
            return G_SOURCE_REMOVE;
        self->Watch();
        return G_SOURCE_CONTINUE;
    }
    if (((cond & G_IO_OUT) || self->m_unreported > 0) && !self->Flush())
        return G_SOURCE_REMOVE;
    if ((cond & (G_IO_IN | G_IO_HUP | G_IO_ERR)) && !self->Receive())
        return G_SOURCE_REMOVE;
    self->Watch(); // output may have been drained or queued
    return G_SOURCE_CONTINUE;
}

bool MailConnection::Flush()
{
    uint64_t total = std::exchange(m_unreported, 0); // written by Send, before this reply
    while (m_outSent < m_out.size()) {
        size_t sent = 0;
        std::string why;
        const Io io = RawSend(m_out.data() + m_outSent, m_out.size() - m_outSent, sent, why);
        if (io == Io::AGAIN)
            break;
        if (io != Io::OK) {
            Fail(why);
            return false;
        }
        m_outSent += sent;
        total += sent;
    }
    if (m_outSent == m_out.size()) {
        m_out.clear();
        m_outSent = 0;
    }
    if (total > 0)
        m_lastHeard = g_get_monotonic_time(); // a server taking data is not silent
    if (total > 0 && m_events.wrote) {
        QK_ASSERT(m_open, "MailConnection::Flush", "no event after Close or a failure (2)");
        auto alive = m_alive;
        m_events.wrote(total);
        if (!*alive || !m_open)
            return false;
    }
    return true;
}

bool MailConnection::Receive()
{
    char buffer[READ_CHUNK];
    std::string broken; // the lines that came before a close still count
    size_t total = 0;
    for (;;) {
        size_t got = 0;
        const Io io = RawRecv(buffer, sizeof buffer, got, broken);
        if (io != Io::OK)
            break;
        m_in.append(buffer, got);
        total += got;
        // TLS may hold decrypted bytes the socket no longer signals: read on
        // until it asks for more.
        if (!m_tls && total >= READ_PER_WAKE)
            break;
    }
    if (total > 0)
        m_lastHeard = g_get_monotonic_time(); // the limit counts silence, not the reply
    auto alive = m_alive;
    const unsigned tlsStarts = m_tlsStarts;
    size_t start = 0;
    for (;;) {
        const size_t end = m_in.find('\n', start);
        if (end == std::string::npos)
            break;
        size_t len = end - start;
        if (len > 0 && m_in[start + len - 1] == '\r')
            --len;
        const std::string_view line(m_in.data() + start, len);
        start = end + 1;
        QK_ASSERT(g_main_depth() > 0, "MailConnection::Receive",
                  "events come only from sources the context dispatched (1)");
        QK_ASSERT(m_open, "MailConnection::Receive", "no event after Close or a failure (2)");
        if (m_events.line)
            m_events.line(line);
        if (!*alive || !m_open)
            return false; // deleted, or invariant 2
        if (m_tlsStarts != tlsStarts)
            return true; // invariant 4: the rest was dropped
    }
    m_in.erase(0, start);
    if (!broken.empty()) {
        Fail(broken);
        return false;
    }
    if (m_in.size() > MAX_LINE) {
        Fail("the server sent an overlong line");
        return false;
    }
    return true;
}

bool MailConnection::Shake()
{
    m_shakeStarted = true;
    if (!m_failure.empty()) {
        const std::string why = m_failure;
        Fail(why);
        return false;
    }
    switch (m_tls->Handshake()) {
    case TlsChannel::Status::DONE: break;
    case TlsChannel::Status::WANT_READ:
    case TlsChannel::Status::WANT_WRITE: return true;
    default: Fail(m_tls->Error()); return false;
    }
    QK_ASSERT(m_in.empty(), "MailConnection::Shake",
              "nothing taken in the clear outlives the handshake (4)");
    m_handshaking = false;
    m_waiting = false;
    DisarmTimer();
    if (m_events.secured) {
        auto alive = m_alive;
        m_events.secured();
        if (!*alive || !m_open)
            return false;
    }
    return true;
}

MailConnection::Io MailConnection::TlsOutcome(TlsChannel::Status status, std::string& why) const
{
    switch (status) {
    case TlsChannel::Status::DONE: return Io::OK;
    case TlsChannel::Status::WANT_READ:
    case TlsChannel::Status::WANT_WRITE: return Io::AGAIN;
    case TlsChannel::Status::CLOSED: why = CLOSED_TEXT; return Io::CLOSED;
    case TlsChannel::Status::FAILED: break;
    }
    why = m_tls->Error();
    return Io::FAILED;
}

MailConnection::Io MailConnection::CurlOutcome(CURLcode rc, std::string& why)
{
    if (rc == CURLE_AGAIN)
        return Io::AGAIN;
    if (rc != CURLE_OK) {
        why = curl_easy_strerror(rc);
        return Io::FAILED;
    }
    return Io::OK;
}

MailConnection::Io MailConnection::RawRecv(char* buffer, size_t size, size_t& got, std::string& why)
{
    if (m_tls)
        return TlsOutcome(m_tls->Read(buffer, size, got), why);
    const Io io = CurlOutcome(curl_easy_recv(m_easy, buffer, size, &got), why);
    if (io == Io::OK && got == 0) {
        why = CLOSED_TEXT;
        return Io::CLOSED;
    }
    return io;
}

MailConnection::Io MailConnection::RawSend(const char* buffer, size_t size, size_t& sent,
                                           std::string& why)
{
    if (m_tls)
        return TlsOutcome(m_tls->Write(buffer, size, sent), why);
    return CurlOutcome(curl_easy_send(m_easy, buffer, size, &sent), why);
}

void MailConnection::Fail(std::string why)
{
    const bool wasOpen = m_open || m_easy;
    Close();
    if (wasOpen && m_events.failed)
        m_events.failed(why);
}

} // namespace qk::netkit
