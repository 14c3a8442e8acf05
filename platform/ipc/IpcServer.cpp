// IpcServer: accepting, peer checks, reading frames and handing requests on.
//
// Every accepted connection is checked with SO_PEERCRED; one of another user
// is closed before a byte is read. A connection is closed after a bad frame,
// at its end, or after the idle timeout without a complete frame; its
// notifier is deleted from the event loop, never inside its own signal.
//
// Invariants:
//  1. While the socket is listening we hold the lock file, so no second
//     listener binds the path; the socket file is removed only while it is
//     still the one we bound.
//  2. At most MAX_CONNECTIONS are open: a new connection beyond them takes
//     the place of the one that has been idle longest, so clients that
//     hang on to their connection never lock the others out. The idle timer
//     runs while there are any.
#include "platform/ipc/IpcServer.h"

#include "platform/ipc/IpcFrameReader.h"
#include "platform/ipc/IpcSocketPath.h"
#include "platform/tools/Assert.h"
#include "platform/ui/Application.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qk {

struct IpcServer::Connection {
    int fd = -1;
    IpcFrameReader reader;
    QSocketNotifier* notifier = nullptr; // deleted later by the event loop
    QElapsedTimer idle;                  // since the accept or the last complete frame
};

IpcServer::IpcServer()
    : m_hdl([](const IpcRequest& r) {
          Application::PostAppEvent(
              ApplicationEvent(r.sender, r.event, String(std::string(r.data))));
      })
{
}

IpcServer::~IpcServer()
{
    Stop();
}

IpcServer::ListenResult IpcServer::Fail(const String& why)
{
    m_error = why;
    Stop();
    return ListenResult::FAILED;
}

IpcServer::ListenResult IpcServer::Listen(const String& application)
{
    Stop();
    m_error.clear();
    m_path = IpcSocketPath::For(application);
    if (m_path.empty())
        return Fail(String("no private folder for the socket of " + application));
    const String lockPath(m_path + ".lock");
    m_lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0)
        return Fail(String("cannot open " + lockPath + ": " + std::strerror(errno)));
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(m_lockFd);
        m_lockFd = -1;
        if (e == EWOULDBLOCK) {
            m_path.clear();
            return ListenResult::RUNNING_ELSEWHERE;
        }
        return Fail(String("cannot lock " + lockPath + ": " + std::strerror(e)));
    }
    // We hold the lock, so whatever socket is there was left by a listener
    // that ended.
    ::unlink(m_path.c_str());
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0)
        return Fail(String(std::string("socket: ") + std::strerror(errno)));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, m_path.c_str(), m_path.size() + 1);
    const mode_t old = ::umask(0177);
    const int bound = ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::umask(old);
    if (bound != 0)
        return Fail(String("cannot bind " + m_path + ": " + std::strerror(errno)));
    struct stat st {};
    if (::lstat(m_path.c_str(), &st) == 0)
        m_socketIno = st.st_ino;
    ::chmod(m_path.c_str(), 0600);
    if (::listen(m_listenFd, 16) != 0)
        return Fail(String(std::string("listen: ") + std::strerror(errno)));
    m_idleTimer = std::make_unique<QTimer>();
    SetIdleTimeout(m_idleTimeoutMs);
    QObject::connect(m_idleTimer.get(), &QTimer::timeout, [this] { DropIdle(); });
    m_notifier = std::make_unique<QSocketNotifier>(m_listenFd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Accept(); });
    QK_ASSERT(m_listenFd >= 0 && m_lockFd >= 0, "IpcServer::Listen",
              "we listen only while holding the lock (1)");
    return ListenResult::LISTENING;
}

void IpcServer::Accept()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return; // EAGAIN, or a connection that went away meanwhile
        ucred cred{};
        socklen_t len = sizeof cred;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
            cred.uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        if (m_connections.size() >= MAX_CONNECTIONS) {
            // Invariant 2: the longest idle one gives way.
            const auto oldest = std::max_element(
                m_connections.begin(), m_connections.end(),
                [](const auto& a, const auto& b) { return a->idle.elapsed() < b->idle.elapsed(); });
            Drop(oldest->get());
        }
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->idle.start();
        c->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        Connection* raw = c.get();
        QObject::connect(c->notifier, &QSocketNotifier::activated, [this, raw] { Receive(raw); });
        m_connections.push_back(std::move(c));
        if (!m_idleTimer->isActive())
            m_idleTimer->start();
        QK_ASSERT(m_connections.size() <= MAX_CONNECTIONS, "IpcServer::Accept",
                  "at most MAX_CONNECTIONS are open (2)");
    }
}

void IpcServer::DropIdle()
{
    std::vector<Connection*> idle;
    for (const auto& c : m_connections)
        if (c->idle.elapsed() >= m_idleTimeoutMs)
            idle.push_back(c.get());
    for (Connection* c : idle)
        Drop(c);
    if (m_connections.empty())
        m_idleTimer->stop();
    QK_ASSERT(m_connections.empty() || m_idleTimer->isActive(), "IpcServer::DropIdle",
              "the idle timer runs while connections are open (2)");
}

void IpcServer::SetIdleTimeout(int ms)
{
    m_idleTimeoutMs = std::max(ms, 1);
    if (m_idleTimer)
        m_idleTimer->setInterval(std::max(m_idleTimeoutMs / 4, 1));
}

void IpcServer::Receive(Connection* c)
{
    uint8_t buf[4096];
    for (;;) {
        const ssize_t n = ::recv(c->fd, buf, sizeof buf, 0);
        if (n > 0) {
            c->reader.Feed(std::span<const uint8_t>(buf, size_t(n)));
            IpcRequest request;
            IpcFrameReader::Result r;
            while ((r = c->reader.Next(request)) == IpcFrameReader::Result::REQUEST) {
                c->idle.start();
                const uint8_t accepted = 1;
                (void)::send(c->fd, &accepted, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (m_hdl) {
                    m_hdl(request);
                    // The handler may have closed the server, and so this
                    // connection.
                    if (!Holds(c))
                        return;
                }
            }
            if (r == IpcFrameReader::Result::BAD)
                return Drop(c);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n < 0 && errno == EINTR)
            continue;
        return Drop(c); // end of the connection or an error
    }
}

bool IpcServer::Holds(const Connection* c) const
{
    return std::any_of(m_connections.begin(), m_connections.end(),
                       [c](const auto& p) { return p.get() == c; });
}

void IpcServer::Drop(Connection* c)
{
    c->notifier->setEnabled(false);
    c->notifier->deleteLater();
    ::close(c->fd);
    std::erase_if(m_connections, [c](const auto& p) { return p.get() == c; });
}

void IpcServer::Stop()
{
    while (!m_connections.empty())
        Drop(m_connections.back().get());
    m_idleTimer.reset();
    m_notifier.reset();
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        struct stat st {};
        if (::lstat(m_path.c_str(), &st) == 0 && st.st_ino == m_socketIno)
            ::unlink(m_path.c_str());
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

} // namespace qk
