// CurlPump: libcurl's multi interface on a GLib main context.
//
// curl tells the pump which sockets to watch (OnSocket) and when to call it
// back (OnTimer); the pump turns each into a GSource on its context and hands
// readiness back with curl_multi_socket_action. Nothing here polls or sleeps:
// waiting is the main loop's.
//
// libcurl 7.88 can leave a transfer waiting without a socket or a timer to
// wake it: after the passive-mode reply of an FTP transfer it stops watching
// the control connection but begins the data connection only when run
// again. So a step in which curl gave up a socket while transfers still run
// is followed at once by one run of every transfer. Where a transfer still
// stalls (a reused connection whose passive-mode reply is read in the same
// step that sends the command), a kick every KICK_MS while transfers run
// runs every transfer once, so it goes on at most KICK_MS later.
//
// A `done` may delete the pump (its owner ends in the callback): after a
// `done` returns, nothing of the pump is touched unless it is alive.
//
// Invariants:
//  1. A `done` runs only from a source dispatched by the context, never from
//     Start or Cancel, and at most once per Start.
//  2. Every GSource the pump made is destroyed by the time it is gone.
#include "platform/netkit/CurlPump.h"

#include "platform/tools/Assert.h"

#include <glib-unix.h>
#include <vector>

namespace qk::netkit {

namespace {
constexpr guint KICK_MS = 100;
} // namespace

CurlPump::CurlPump(GMainContext* context)
    : m_context(context ? g_main_context_ref(context) : g_main_context_ref_thread_default()),
      m_multi(curl_multi_init())
{
    if (m_multi) {
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlPump::OnSocket);
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlPump::OnTimer);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    }
}

CurlPump::~CurlPump()
{
    *m_alive = false;
    if (m_multi) {
        std::vector<CURL*> handles;
        for (const auto& [easy, fn] : m_done)
            handles.push_back(easy);
        for (const auto& [easy, kept] : m_kept)
            if (!m_done.count(easy))
                handles.push_back(easy);
        for (CURL* easy : handles)
            curl_multi_remove_handle(m_multi, easy);
        curl_multi_cleanup(m_multi);
    }
    for (auto& [fd, source] : m_watches) {
        g_source_destroy(source);
        g_source_unref(source);
    }
    RemoveTimer();
    if (m_kick) {
        g_source_destroy(m_kick);
        g_source_unref(m_kick);
    }
    QK_ASSERT(!g_main_context_find_source_by_user_data(m_context, this), "CurlPump::~CurlPump",
              "every GSource the pump made is destroyed by the time it is gone (2)");
    g_main_context_unref(m_context);
}

bool CurlPump::Start(CURL* easy, DoneFn done)
{
    if (!m_multi || !easy || m_done.count(easy))
        return false;
    m_done.emplace(easy, std::move(done));
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
        m_done.erase(easy);
        return false;
    }
    // curl asked for a timer of 0 ms: the transfer begins when the context
    // next runs (invariant 1).
    UpdateKick();
    return true;
}

void CurlPump::Cancel(CURL* easy)
{
    const bool known = m_done.erase(easy) + m_kept.erase(easy) > 0;
    if (known && m_multi)
        curl_multi_remove_handle(m_multi, easy);
    UpdateKick();
}

void CurlPump::RunUntilIdle()
{
    while (Busy())
        g_main_context_iteration(m_context, TRUE);
}

int CurlPump::OnSocket(CURL*, curl_socket_t fd, int what, void* pumpPtr, void*)
{
    auto* pump = static_cast<CurlPump*>(pumpPtr);
    auto it = pump->m_watches.find(fd);
    if (it != pump->m_watches.end()) {
        g_source_destroy(it->second);
        g_source_unref(it->second);
        pump->m_watches.erase(it);
    }
    if (what == CURL_POLL_REMOVE) {
        pump->m_socketRemoved = true;
        return 0;
    }
    int cond = G_IO_ERR | G_IO_HUP;
    if (what & CURL_POLL_IN)
        cond |= G_IO_IN;
    if (what & CURL_POLL_OUT)
        cond |= G_IO_OUT;
    GSource* source = g_unix_fd_source_new(fd, static_cast<GIOCondition>(cond));
    g_source_set_callback(source, G_SOURCE_FUNC(&CurlPump::OnSocketReady), pump, nullptr);
    g_source_attach(source, pump->m_context);
    pump->m_watches.emplace(fd, source);
    return 0;
}

int CurlPump::OnTimer(CURLM*, long timeoutMs, void* pumpPtr)
{
    auto* pump = static_cast<CurlPump*>(pumpPtr);
    pump->RemoveTimer();
    if (timeoutMs < 0)
        return 0;
    pump->m_timer = g_timeout_source_new(static_cast<guint>(timeoutMs));
    g_source_set_callback(pump->m_timer, &CurlPump::OnTimeout, pump, nullptr);
    g_source_attach(pump->m_timer, pump->m_context);
    return 0;
}

gboolean CurlPump::OnSocketReady(gint fd, GIOCondition cond, gpointer pumpPtr)
{
    int flags = 0;
    if (cond & G_IO_IN)
        flags |= CURL_CSELECT_IN;
    if (cond & G_IO_OUT)
        flags |= CURL_CSELECT_OUT;
    if (cond & (G_IO_ERR | G_IO_HUP))
        flags |= CURL_CSELECT_ERR;
    static_cast<CurlPump*>(pumpPtr)->Act(fd, flags);
    return G_SOURCE_CONTINUE; // a replaced or removed watch is destroyed already
}

gboolean CurlPump::OnTimeout(gpointer pumpPtr)
{
    auto* pump = static_cast<CurlPump*>(pumpPtr);
    pump->RemoveTimer(); // curl sets a new one if it wants one
    pump->Act(CURL_SOCKET_TIMEOUT, 0);
    return G_SOURCE_REMOVE;
}

void CurlPump::RemoveTimer()
{
    if (m_timer) {
        g_source_destroy(m_timer);
        g_source_unref(m_timer);
        m_timer = nullptr;
    }
}

void CurlPump::Act(curl_socket_t fd, int flags)
{
    int running = 0;
    ++m_turn;
    m_socketRemoved = false;
    curl_multi_socket_action(m_multi, fd, flags, &running);
    if (m_socketRemoved && running > 0) {
        // A transfer may have moved on to a socket curl did not ask for yet
        // (the stall described above): run every transfer once more now
        // rather than at the next kick.
        m_socketRemoved = false;
        RunAll(&running);
    }
    auto alive = m_alive;
    Collect();
    if (*alive)
        UpdateKick();
}

void CurlPump::UpdateKick()
{
    if (Busy() && !m_kick) {
        m_kick = g_timeout_source_new(KICK_MS);
        g_source_set_callback(m_kick, &CurlPump::OnKick, this, nullptr);
        g_source_attach(m_kick, m_context);
    } else if (!Busy() && m_kick) {
        g_source_destroy(m_kick);
        g_source_unref(m_kick);
        m_kick = nullptr;
    }
}

gboolean CurlPump::OnKick(gpointer pumpPtr)
{
    auto* pump = static_cast<CurlPump*>(pumpPtr);
    GSource* self = pump->m_kick;
    int running = 0;
    ++pump->m_turn;
    pump->RunAll(&running);
    auto alive = pump->m_alive;
    pump->Collect();
    if (!*alive || pump->m_kick != self)
        return G_SOURCE_REMOVE; // the source went with the pump, or UpdateKick ended it
    if (pump->Busy())
        return G_SOURCE_CONTINUE;
    g_source_unref(pump->m_kick);
    pump->m_kick = nullptr;
    return G_SOURCE_REMOVE;
}

void CurlPump::RunAll(int* running)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The one call that runs every transfer of the multi handle.
    curl_multi_socket_all(m_multi, running);
#pragma GCC diagnostic pop
}

void CurlPump::Collect()
{
    auto alive = m_alive;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        auto it = m_done.find(easy);
        if (it == m_done.end())
            continue;
        DoneFn done = std::move(it->second);
        m_done.erase(it);
        if (!m_kept.count(easy) || result != CURLE_OK) {
            m_kept.erase(easy);
            curl_multi_remove_handle(m_multi, easy);
        }
        QK_ASSERT(g_main_depth() > 0, "CurlPump::Collect",
                  "a done runs only from a source the context dispatched (1)");
        if (done)
            done(result);
        if (!*alive)
            return; // the done deleted the pump
    }
}

} // namespace qk::netkit
