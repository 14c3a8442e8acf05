// IpcServer: the listener of one application of this user: a Unix-domain
// socket (IpcSocketPath) that only processes of the same user may use.
// Requests are handed on from the main loop, one at a time; by default each
// becomes an ApplicationEvent posted to the application object.
//
// One listener per application: a lock file beside the socket is held while
// the server lives, so a second one answers RUNNING_ELSEWHERE, and a socket
// left by a listener that died is replaced.
#pragma once

#include "platform/ipc/IpcRequest.h"
#include "platform/tools/String.h"

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace qk {

class IpcServer {
public:
    enum class ListenResult { LISTENING, RUNNING_ELSEWHERE, FAILED };
    using RequestHdl = std::function<void(const IpcRequest&)>;
    // Connections open at once; a new one beyond them takes the place of
    // the one idle longest.
    static constexpr size_t MAX_CONNECTIONS = 16;
    // A connection without a complete frame for this long is closed.
    static constexpr int IDLE_TIMEOUT_MS = 5000;

    IpcServer();
    ~IpcServer();
    IpcServer(const IpcServer&) = delete;
    IpcServer& operator=(const IpcServer&) = delete;

    // Needs a Qt application object (the main loop watches the sockets).
    ListenResult Listen(const String& application);
    // Changes IDLE_TIMEOUT_MS for this server.
    void SetIdleTimeout(int ms);
    // Replaces the default (Application::PostAppEvent of each request). The
    // handler may Close the server (not delete it).
    void SetRequestHdl(RequestHdl hdl) { m_hdl = std::move(hdl); }
    [[nodiscard]] const String& GetPath() const { return m_path; }
    [[nodiscard]] bool IsListening() const { return m_listenFd >= 0; }
    [[nodiscard]] size_t GetConnectionCount() const { return m_connections.size(); }
    // Stops listening and closes every connection; the socket file goes.
    void Close() { Stop(); }
    // Why Listen failed.
    [[nodiscard]] const String& GetError() const { return m_error; }

private:
    struct Connection;
    void Accept();
    void Receive(Connection* c);
    void Drop(Connection* c);
    [[nodiscard]] bool Holds(const Connection* c) const;
    void DropIdle();
    void Stop();
    ListenResult Fail(const String& why);

    RequestHdl m_hdl;
    String m_path;
    String m_error;
    int m_listenFd = -1;
    int m_lockFd = -1;
    unsigned long m_socketIno = 0; // of the socket we bound, so only ours is removed
    int m_idleTimeoutMs = IDLE_TIMEOUT_MS;
    std::unique_ptr<QTimer> m_idleTimer; // checks for idle connections while there are any
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<std::unique_ptr<Connection>> m_connections;
};

} // namespace qk
