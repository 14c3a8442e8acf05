// OAcceptor: listens on a TCP address and hands every accepted connection to
// a handler on a thread of its own.
#pragma once

#include "platform/os/IAcceptHandler.h"
#include "platform/os/OSocketAddr.h"
#include "platform/os/OStreamSocket.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace qk {

// Threads: one accept thread, plus one handler thread per connection whose
// handler has not returned yet - at most `maxHandlers`; while that many run,
// new connections wait in the kernel's backlog (with Handlers::ACCEPT_THREAD
// the accept thread runs each handler itself, and no other thread is made). stop() ends the accept thread
// at once and then waits for the running handlers, so handlers must not block
// for ever once their owner is stopping.
class OAcceptor {
public:
    static constexpr int DEFAULT_MAX_HANDLERS = 64;
    // Where handlers run: a thread each, or on the accept thread itself (for
    // handlers that only hand the connection on and never block).
    enum class Handlers { OWN_THREAD, ACCEPT_THREAD };

    OAcceptor(IAcceptHandlerFactory& factory, const OSocketAddr& address);
    OAcceptor(const OAcceptor&) = delete;
    OAcceptor& operator=(const OAcceptor&) = delete;
    ~OAcceptor();

    // Binds, listens and starts accepting (again after stop(), too); false
    // when the address cannot be bound (in use, not local) or the thread
    // cannot start.
    bool acceptConnections(int maxHandlers = DEFAULT_MAX_HANDLERS,
                           Handlers handlers = Handlers::OWN_THREAD);
    // Stops accepting, closes the listening socket and joins every thread.
    void stop();
    // The bound address (its port when the address asked for port 0).
    [[nodiscard]] OSocketAddr getLocalAddr() const { return m_listener.getLocalAddr(); }

private:
    struct Handler {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void acceptLoop();
    void startHandler(OStreamSocket socket, const OSocketAddr& peer);
    void reapFinished(bool all);

    IAcceptHandlerFactory& m_factory;
    OSocketAddr m_address;
    OStreamSocket m_listener;
    int m_wake[2] = {-1, -1}; // written by stop() to end the accept loop
    int m_maxHandlers = DEFAULT_MAX_HANDLERS;
    Handlers m_handlersOn = Handlers::OWN_THREAD;
    std::thread m_acceptThread;
    std::mutex m_handlerMutex;
    std::condition_variable m_handlerDone;
    std::list<std::unique_ptr<Handler>> m_handlers;
    int m_running = 0;       // handlers whose onConnection has not returned
    bool m_stopping = false; // set by stop(); no handler starts until the next start
};

} // namespace qk
