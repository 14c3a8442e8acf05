// OStreamSocket: BSD sockets. Every transfer loops until its count is done:
// recv and send may move fewer bytes than asked, and EINTR restarts them.
// Sends use MSG_NOSIGNAL, so a peer that went yields an error, never a
// signal that would end the host. Descriptors are made close-on-exec; only
// a hand-over to a started process (OProcess) passes one on.
#include "platform/os/OStreamSocket.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <utility>

namespace qk {

namespace {

// The milliseconds left are truncated and floored at 0 (1.9 ms gives 1), so an expired deadline
// polls once without waiting, since a negative value would tell poll to wait forever.
int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Waits for `events` on fd: true when they came before the deadline.
bool waitFor(int fd, short events, std::chrono::milliseconds timeout,
             std::chrono::steady_clock::time_point deadline)
{
    // Each retry after EINTR recomputes the wait from the one deadline, so interrupts never
    // lengthen the total wait; a negative timeout waits without limit.
    for (;;) {
        pollfd p{fd, events, 0};
        const int ms = timeout.count() < 0 ? -1 : remainingMs(deadline);
        const int r = ::poll(&p, 1, ms);
        if (r > 0)
            return true;
        // A result of 0 is a timeout. A positive result also covers POLLERR and POLLHUP, so an
        // error is left for the next socket call to report.
        if (r == 0 || errno != EINTR)
            return false;
    }
}

int socketOption(int fd, int name)
{
    int value = 0;
    socklen_t length = sizeof value;
    // 0 is returned for a closed socket or a failed query as well, so it cannot be told apart from
    // a real zero value.
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, name, &value, &length) == 0 ? value : 0;
}

} // namespace

OStreamSocket::OStreamSocket(OStreamSocket&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_receivePeriod(std::exchange(other.m_receivePeriod, std::chrono::milliseconds(0)))
{
}

OStreamSocket& OStreamSocket::operator=(OStreamSocket&& other) noexcept
{
    if (this != &other) {
        // The own descriptor is closed before taking the other's; the self check keeps a socket
        // from closing the descriptor it is about to keep.
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_receivePeriod = std::exchange(other.m_receivePeriod, std::chrono::milliseconds(0));
    }
    return *this;
}

OStreamSocket::~OStreamSocket()
{
    close();
}

OStreamSocket OStreamSocket::connect(const OSocketAddr& address, std::chrono::milliseconds timeout)
{
    if (!address.isValid())
        return {};
    // The socket starts non-blocking so that the connect can be bounded by `timeout`.
    OStreamSocket s(::socket(address.family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!s.isValid())
        return {};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (::connect(s.m_fd, address.get(), address.length()) != 0) {
        // EINTR is treated like EINPROGRESS: the connect goes on, and its outcome is read through
        // poll and SO_ERROR.
        if (errno != EINPROGRESS && errno != EINTR)
            return {};
        if (!waitFor(s.m_fd, POLLOUT, timeout, deadline))
            return {};
        int error = 0;
        socklen_t length = sizeof error;
        // SO_ERROR holds the outcome of the pending connect. Returning {} destroys `s` and closes
        // its descriptor.
        if (getsockopt(s.m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return {};
    }
    // Blocking mode is restored, so later reads and writes block unless poll timeouts or a receive
    // period bound them.
    const int flags = fcntl(s.m_fd, F_GETFL);
    if (flags < 0 || fcntl(s.m_fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return {};
    return s;
}

bool OStreamSocket::makePair(OStreamSocket& a, OStreamSocket& b)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    // The move assignments close any descriptors `a` and `b` held before.
    a = OStreamSocket(fds[0]);
    b = OStreamSocket(fds[1]);
    return true;
}

int OStreamSocket::release()
{
    // The caller owns the returned descriptor; this object will no longer close it.
    return std::exchange(m_fd, -1);
}

void OStreamSocket::close()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

void OStreamSocket::shutdown()
{
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

size_t OStreamSocket::read(void* buffer, size_t n, std::chrono::milliseconds timeout)
{
    auto* p = static_cast<char*>(buffer);
    size_t done = 0;
    // With a non-negative timeout, each recv waits first in poll against one overall deadline; a
    // negative timeout relies on the blocking recv alone. A short count means timeout, end of
    // stream or error; if the peer sends 60 of 100 bytes and closes, 60 is returned.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (done < n && m_fd >= 0) {
        if (timeout.count() >= 0 && !waitFor(m_fd, POLLIN, timeout, deadline))
            break;
        const ssize_t r = ::recv(m_fd, p + done, n - done, 0);
        if (r > 0)
            done += size_t(r);
        else if (r == 0 || !retries(errno))
            break;
    }
    return done;
}

size_t OStreamSocket::readSome(void* buffer, size_t n)
{
    while (m_fd >= 0) {
        // One recv returns up to n bytes; 0 stands for end of stream and for error alike.
        const ssize_t r = ::recv(m_fd, buffer, n, 0);
        if (r >= 0)
            return size_t(r);
        if (!retries(errno))
            break;
    }
    return 0;
}

long OStreamSocket::readInPeriod(void* buffer, size_t n)
{
    // The blocking recv waits at most the receive period; when that passes, the result is
    // WOULD_BLOCK.
    return readOnce(buffer, n, 0);
}

long OStreamSocket::readOnce(void* buffer, size_t n, int flags)
{
    for (;;) {
        // The result is 0 at end of stream, WOULD_BLOCK when nothing was ready, or -1 for other
        // errors; EINTR is retried.
        const ssize_t r = ::recv(m_fd, buffer, n, flags);
        if (r >= 0)
            return long(r);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return WOULD_BLOCK;
        if (errno != EINTR)
            return -1;
    }
}

// With a receive period set, read and readSome keep retrying as each period passes; with none,
// EAGAIN stops them.
bool OStreamSocket::retries(int error) const
{
    // A blocking socket answers EAGAIN only when its receive period passed.
    return error == EINTR ||
           (m_receivePeriod.count() > 0 && (error == EAGAIN || error == EWOULDBLOCK));
}

bool OStreamSocket::setReceivePeriod(std::chrono::milliseconds period)
{
    timeval v{};
    // For example, 2500 ms gives tv_sec 2 and tv_usec 500000; a period of 0 sets no limit.
    v.tv_sec = time_t(period.count() / 1000);
    v.tv_usec = suseconds_t(period.count() % 1000 * 1000);
    if (m_fd < 0 || ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &v, sizeof v) != 0)
        return false;
    m_receivePeriod = period;
    return true;
}

long OStreamSocket::readNoWait(void* buffer, size_t n)
{
    // MSG_DONTWAIT makes only this one recv non-blocking.
    return readOnce(buffer, n, MSG_DONTWAIT);
}

bool OStreamSocket::write(const void* buffer, size_t n)
{
    iovec v{const_cast<void*>(buffer), n};
    return writev(&v, 1);
}

// The caller's iovec array is changed in place: sent entries are stepped over, and a partly sent
// entry has its base and length moved on.
bool OStreamSocket::writev(iovec* vectors, int count)
{
    while (count > 0 && m_fd >= 0) {
        msghdr message{};
        message.msg_iov = vectors;
        message.msg_iovlen = size_t(count);
        ssize_t r = ::sendmsg(m_fd, &message, MSG_NOSIGNAL);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Step over what went; a partly sent vector is continued.
        while (count > 0 && size_t(r) >= vectors->iov_len) {
            r -= ssize_t(vectors->iov_len);
            ++vectors;
            --count;
        }
        // With vectors of 10 and 20 bytes and 15 sent, the first is dropped (r becomes 5), and the
        // second continues at base + 5 with length 15.
        if (count > 0) {
            vectors->iov_base = static_cast<char*>(vectors->iov_base) + r;
            vectors->iov_len -= size_t(r);
        }
    }
    // True once every vector has gone, and at once for count 0; false when the socket is closed or
    // sendmsg fails.
    return count == 0;
}

int OStreamSocket::waitReadable(std::chrono::milliseconds timeout, int wakeFd) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pollfd p[2] = {{m_fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ms = timeout.count() < 0 ? -1 : remainingMs(deadline);
        // A negative wakeFd polls the socket alone.
        const int r = ::poll(p, wakeFd >= 0 ? 2 : 1, ms);
        if (r < 0 && errno == EINTR)
            continue;
        // A readable wake descriptor returns -1 even when the socket is readable too.
        if (r < 0 || (wakeFd >= 0 && p[1].revents))
            return -1;
        if (r == 0)
            return 0;
        return 1; // readable, or end of stream / error that a read will report
    }
}

bool OStreamSocket::setTcpNoDelay(bool on)
{
    const int v = on ? 1 : 0;
    // This fails on sockets that are not TCP, such as the AF_UNIX pair from makePair.
    return setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v) == 0;
}

bool OStreamSocket::setSendBufferSize(int bytes)
{
    return setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0;
}

bool OStreamSocket::setRecvBufferSize(int bytes)
{
    return setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

int OStreamSocket::getSendBufferSize() const
{
    return socketOption(m_fd, SO_SNDBUF);
}

int OStreamSocket::getRecvBufferSize() const
{
    return socketOption(m_fd, SO_RCVBUF);
}

OSocketAddr OStreamSocket::getLocalAddr() const
{
    sockaddr_storage a{};
    socklen_t length = sizeof a;
    if (m_fd < 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
        return {};
    return OSocketAddr(reinterpret_cast<sockaddr*>(&a), length);
}

OSocketAddr OStreamSocket::getPeerAddr() const
{
    sockaddr_storage a{};
    socklen_t length = sizeof a;
    if (m_fd < 0 || getpeername(m_fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
        return {};
    return OSocketAddr(reinterpret_cast<sockaddr*>(&a), length);
}

std::string OStreamSocket::getLocalHostName() const
{
    const OSocketAddr local = getLocalAddr();
    // Sockets that are neither IPv4 nor IPv6, such as Unix-domain ones, give "".
    if (!local.isValid() || (local.family() != AF_INET && local.family() != AF_INET6))
        return {};
    char host[NI_MAXHOST];
    // Without NI_NUMERICHOST getnameinfo may look up a name, which can block; when it fails, the
    // numeric host is returned instead.
    if (getnameinfo(local.get(), local.length(), host, sizeof host, nullptr, 0, 0) != 0)
        return local.getHost();
    return host;
}

} // namespace qk
