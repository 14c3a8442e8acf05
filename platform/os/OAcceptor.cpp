// OAcceptor: a poll loop over the listening socket and a wake-up pipe.
//
// Invariants:
//  1. m_running counts handler threads between their start and the return
//     of onConnection; the accept loop waits while it equals m_maxHandlers.
//  2. Every thread in m_handlers is joined before the acceptor goes;
//     finished ones are joined as new connections come (reapFinished).
#include "platform/os/OAcceptor.h"

#include "platform/tools/Assert.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qk {

OAcceptor::OAcceptor(IAcceptHandlerFactory& factory, const OSocketAddr& address)
    : m_factory(factory), m_address(address)
{
}

OAcceptor::~OAcceptor()
{
    stop();
}

bool OAcceptor::acceptConnections(int maxHandlers, Handlers handlers)
{
    if (m_listener.isValid() || !m_address.isValid())
        return false;
    m_maxHandlers = maxHandlers > 0 ? maxHandlers : 1;
    m_handlersOn = handlers;
    OStreamSocket listener(::socket(m_address.family(), SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener.isValid())
        return false;
    const int on = 1;
    setsockopt(listener.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(listener.fd(), m_address.get(), m_address.length()) != 0 ||
        ::listen(listener.fd(), SOMAXCONN) != 0)
        return false;
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        return false;
    m_listener = std::move(listener);
    {
        // A stop() before this start is over: handlers may start again.
        std::lock_guard lock(m_handlerMutex);
        m_stopping = false;
    }
    try {
        m_acceptThread = std::thread([this] { acceptLoop(); });
    } catch (...) {
        m_listener.close();
        return false;
    }
    return true;
}

void OAcceptor::stop()
{
    {
        std::lock_guard lock(m_handlerMutex);
        m_stopping = true;
    }
    m_handlerDone.notify_all();
    if (m_acceptThread.joinable()) {
        const char byte = 0;
        [[maybe_unused]] ssize_t w = ::write(m_wake[1], &byte, 1);
        m_acceptThread.join();
    }
    m_listener.close();
    reapFinished(true);
    QK_ASSERT(m_handlers.empty() && m_running == 0, "OAcceptor::stop",
              "every handler thread is joined before the acceptor goes (2)");
    for (int& fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void OAcceptor::acceptLoop()
{
    for (;;) {
        pollfd p[2] = {{m_listener.fd(), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (p[1].revents)
            return;
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd =
            ::accept4(m_listener.fd(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
        if (fd < 0)
            continue; // the peer gave up meanwhile, or descriptors ran out for now
        if (m_handlersOn == Handlers::ACCEPT_THREAD) {
            OStreamSocket socket(fd);
            if (IAcceptHandler* handler = m_factory.createHandler()) {
                handler->onConnection(socket,
                                      OSocketAddr(reinterpret_cast<sockaddr*>(&peer), length));
                m_factory.destroyHandler(handler);
            }
            continue;
        }
        {
            std::unique_lock lock(m_handlerMutex);
            m_handlerDone.wait(lock, [this] { return m_stopping || m_running < m_maxHandlers; });
            if (m_stopping) {
                ::close(fd);
                return;
            }
        }
        reapFinished(false);
        startHandler(OStreamSocket(fd), OSocketAddr(reinterpret_cast<sockaddr*>(&peer), length));
    }
}

void OAcceptor::startHandler(OStreamSocket socket, const OSocketAddr& peer)
{
    // Made here, on the accept thread, so handlers are made in the order
    // their connections were accepted.
    IAcceptHandler* handler = m_factory.createHandler();
    if (!handler)
        return; // the connection is closed
    auto entry = std::make_unique<Handler>();
    Handler* h = entry.get();
    std::lock_guard lock(m_handlerMutex);
    ++m_running;
    QK_ASSERT(m_running <= m_maxHandlers, "OAcceptor::startHandler",
              "no more than m_maxHandlers handlers run (1)");
    try {
        h->thread = std::thread([this, h, handler, s = std::move(socket), peer]() mutable {
            handler->onConnection(s, peer);
            m_factory.destroyHandler(handler);
            std::lock_guard lock(m_handlerMutex);
            --m_running;
            QK_ASSERT(m_running >= 0, "OAcceptor", "m_running counts running handlers (1)");
            h->done.store(true, std::memory_order_release);
            m_handlerDone.notify_all();
        });
    } catch (...) {
        --m_running; // no thread: the connection is closed
        m_factory.destroyHandler(handler);
        return;
    }
    m_handlers.push_back(std::move(entry));
}

void OAcceptor::reapFinished(bool all)
{
    std::list<std::unique_ptr<Handler>> finished;
    {
        std::lock_guard lock(m_handlerMutex);
        for (auto it = m_handlers.begin(); it != m_handlers.end();) {
            if (all || (*it)->done.load(std::memory_order_acquire)) {
                finished.push_back(std::move(*it));
                it = m_handlers.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& h : finished)
        h->thread.join();
}

} // namespace qk
