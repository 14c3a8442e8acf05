// MailConnection: a line connection for the SMTP and POP3 dialogues.
//
// libcurl makes the connection (name resolution and connect without
// blocking, on the pump; a connect-only transfer on a plain TCP URL, so that
// curl speaks no protocol on it), then the connection's socket is watched
// from the main context and read and written through curl_easy_recv/send.
//
// Invariants:
//  1. Events come only from sources dispatched by the context, never from a
//     member call.
//  2. An event may delete the connection: nothing of it is touched after an
//     event unless it is still alive.
//  3. After Close or a failure no event comes.
//  4. The server text from outside never reaches the URL but as a checked
//     host name and port.
#include "platform/netkit/MailConnection.h"

#include "platform/netkit/CurlProxy.h"
#include "platform/netkit/HostName.h"

#include <glib-unix.h>

namespace qk::netkit {

namespace {

constexpr size_t READ_CHUNK = 64 * 1024;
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
    m_easy = curl_easy_init();
    if (!m_easy)
        return false;
    curl_easy_setopt(m_easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_easy, CURLOPT_CONNECT_ONLY, 1L);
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
}

void MailConnection::Send(std::string bytes)
{
    if (!m_open)
        return;
    m_out += bytes;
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
    if (!m_out.empty())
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
    DisarmTimer();
    m_timer = g_timeout_source_new(m_timeoutMs);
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
    self->Fail("time-out: the server did not answer");
    return G_SOURCE_REMOVE;
}

gboolean MailConnection::OnReady(gint, GIOCondition cond, gpointer selfPtr)
{
    auto* self = static_cast<MailConnection*>(selfPtr);
    if ((cond & G_IO_OUT) && !self->Flush())
        return G_SOURCE_REMOVE;
    if ((cond & (G_IO_IN | G_IO_HUP | G_IO_ERR)) && !self->Receive())
        return G_SOURCE_REMOVE;
    self->Watch(); // output may have been drained or queued
    return G_SOURCE_CONTINUE;
}

bool MailConnection::Flush()
{
    size_t total = 0;
    while (!m_out.empty()) {
        size_t sent = 0;
        const CURLcode rc = curl_easy_send(m_easy, m_out.data(), m_out.size(), &sent);
        if (rc == CURLE_AGAIN)
            break;
        if (rc != CURLE_OK) {
            Fail(curl_easy_strerror(rc));
            return false;
        }
        m_out.erase(0, sent);
        total += sent;
    }
    if (total > 0 && m_events.wrote) {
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
    for (;;) {
        size_t got = 0;
        const CURLcode rc = curl_easy_recv(m_easy, buffer, sizeof buffer, &got);
        if (rc == CURLE_AGAIN)
            break;
        if (rc != CURLE_OK || got == 0) {
            broken = rc != CURLE_OK ? curl_easy_strerror(rc) : "the server closed the connection";
            break;
        }
        m_in.append(buffer, got);
        if (m_waiting)
            ArmTimer(); // the time limit counts silence, not the whole reply
        if (got < sizeof buffer)
            break;
    }
    auto alive = m_alive;
    size_t start = 0;
    for (;;) {
        const size_t end = m_in.find('\n', start);
        if (end == std::string::npos)
            break;
        size_t len = end - start;
        if (len > 0 && m_in[start + len - 1] == '\r')
            --len;
        const std::string line = m_in.substr(start, len);
        start = end + 1;
        if (m_events.line)
            m_events.line(line);
        if (!*alive || !m_open)
            return false; // invariants 2 and 3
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

void MailConnection::Fail(const std::string& why)
{
    const bool wasOpen = m_open || m_easy;
    Close();
    if (wasOpen && m_events.failed)
        m_events.failed(why);
}

} // namespace qk::netkit
