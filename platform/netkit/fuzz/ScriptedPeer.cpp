// ScriptedPeer: one accepting thread, connections answered one at a time
// (the mailer and the FTP client make one connection at a time).
#include "ScriptedPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace netkit_fuzz {

ScriptedPeer::ScriptedPeer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        std::abort();
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

ScriptedPeer::~ScriptedPeer()
{
    ::shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    ::close(m_listener);
}

std::string ScriptedPeer::Address() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

void ScriptedPeer::SetScript(std::string script)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_script = std::move(script);
}

void ScriptedPeer::Serve()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // the listener was shut
        }
        Answer(fd);
        ::close(fd);
    }
}

void ScriptedPeer::Answer(int fd)
{
    std::string script;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        script = m_script;
    }
    size_t done = 0;
    while (done < script.size()) {
        const ssize_t n = ::send(fd, script.data() + done, script.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::shutdown(fd, SHUT_WR);
    // Drop what the client sends until it closes (or stays silent a while).
    char sink[4096];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 5000) > 0 && ::recv(fd, sink, sizeof sink, 0) > 0) {
    }
}

} // namespace netkit_fuzz
