// CurlPump: runs libcurl transfers from a GLib main context, so that they
// advance while the host's event loop runs (the platform's Qt loop
// dispatches the default context) and never block the caller.
#pragma once

#include <curl/curl.h>
#include <functional>
#include <glib.h>
#include <map>
#include <memory>

namespace qk::netkit {

class CurlPump {
public:
    // Called once per started transfer, from the main context, with the
    // transfer's result. The handle is out of the pump by then.
    using DoneFn = std::function<void(CURLcode)>;

    // Transfers run from `context` (null: the thread's default context).
    explicit CurlPump(GMainContext* context = nullptr);
    ~CurlPump();
    CurlPump(const CurlPump&) = delete;
    CurlPump& operator=(const CurlPump&) = delete;

    // Starts `easy` (owned by the caller, kept alive until `done` ran or
    // Cancel). Answers false when curl refuses the handle; `done` never runs
    // from inside this call.
    bool Start(CURL* easy, DoneFn done);
    // Stops a transfer; its `done` never runs.
    void Cancel(CURL* easy);
    // Keeps a finished connect-only handle in the pump, so that its
    // connection stays usable for curl_easy_send/recv; Cancel releases it.
    void Keep(CURL* easy) { m_kept[easy] = true; }

    [[nodiscard]] bool Busy() const { return !m_done.empty(); }
    [[nodiscard]] GMainContext* Context() const { return m_context; }
    // Counts the pump's turns: the times the context ran its transfers.
    [[nodiscard]] uint64_t Turn() const { return m_turn; }

    // Runs the context until no transfer is left (synchronous callers
    // on a private context).
    void RunUntilIdle();

private:
    static int OnSocket(CURL* easy, curl_socket_t fd, int what, void* pump, void* socketData);
    static int OnTimer(CURLM* multi, long timeoutMs, void* pump);
    static gboolean OnSocketReady(gint fd, GIOCondition cond, gpointer pump);
    static gboolean OnTimeout(gpointer pump);

    void Act(curl_socket_t fd, int flags);
    // Runs every transfer once (whatever its sockets and timer).
    void RunAll(int* running);
    void Collect();
    // Keeps the kick running while transfers are in the pump.
    void UpdateKick();
    static gboolean OnKick(gpointer pump);
    void RemoveTimer();

    GMainContext* m_context;
    CURLM* m_multi;
    GSource* m_timer = nullptr;
    GSource* m_kick = nullptr;
    bool m_socketRemoved = false; // curl gave up a socket in the running step
    uint64_t m_turn = 0;
    std::map<curl_socket_t, GSource*> m_watches;
    std::map<CURL*, DoneFn> m_done;
    std::map<CURL*, bool> m_kept;
    // Set by the destructor's callers' guard: Collect may run a done that
    // deletes the pump's owner.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace qk::netkit
