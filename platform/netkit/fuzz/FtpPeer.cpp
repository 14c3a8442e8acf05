// FtpPeer: one thread; connections and their data connections are served
// one at a time, each wait bounded so that a client that stops answering
// cannot hold the peer.
#include "FtpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace netkit_fuzz {

namespace {

// Every wait on the client is bounded by this many milliseconds: a command read that sees no input
// gives up, and so does the wait for a data connection.
constexpr int WAIT_MS = 500;

// Binds port 0 on the loopback address so the system picks a free port, then reads the chosen port
// back into `port` with getsockname; any failure aborts, since the peer cannot serve without it.
int Listen(uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::listen(fd, 8) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        std::abort();
    port = ntohs(addr.sin_port);
    return fd;
}

bool SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a client that has already closed into an error instead of
        // a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

// One command line from the client; false when it closed or stayed silent.
bool ReadCommand(int fd, std::string& pending, std::string& command)
{
    // A line may end in LF or CRLF; bytes after the newline stay in `pending` for the next call.
    for (;;) {
        const size_t end = pending.find('\n');
        if (end != std::string::npos) {
            command = pending.substr(0, end);
            if (!command.empty() && command.back() == '\r')
                command.pop_back();
            pending.erase(0, end + 1);
            return true;
        }
        pollfd p{fd, POLLIN, 0};
        char buffer[1024];
        if (::poll(&p, 1, WAIT_MS) <= 0)
            return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        pending.append(buffer, size_t(n));
    }
}

bool StartsWith(const std::string& command, std::string_view verb)
{
    if (command.size() < verb.size())
        return false;
    for (size_t i = 0; i < verb.size(); ++i)
        if ((command[i] & ~0x20) != verb[i])
            return false;
    return command.size() == verb.size() || command[verb.size()] == ' ';
}

} // namespace

FtpPeer::FtpPeer()
{
    // Both listeners exist before the thread starts, so both ports are known once the constructor
    // returns.
    m_listener = Listen(m_port);
    m_dataListener = Listen(m_dataPort);
    m_thread = std::thread([this] { Serve(); });
}

FtpPeer::~FtpPeer()
{
    ::shutdown(m_listener, SHUT_RDWR);
    // Serve returns once the shutdown above makes its blocking accept4 fail, so the join can
    // finish.
    m_thread.join();
    ::close(m_listener);
    ::close(m_dataListener);
}

void FtpPeer::SetScript(std::string script)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_script = std::move(script);
}

void FtpPeer::Serve()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // the listener was shut
        }
        std::string script;
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            // The script is copied under the lock, so a SetScript during a connection only affects
            // the next connection.
            script = m_script;
        }
        Answer(fd, script);
        ::close(fd);
    }
}

void FtpPeer::Answer(int fd, const std::string& script)
{
    // Reply lines come before the first NUL and the data connection's bytes after it; a script
    // without a NUL has no data.
    const size_t nul = script.find('\0');
    const std::string_view replies = nul == std::string::npos
                                         ? std::string_view(script)
                                         : std::string_view(script).substr(0, nul);
    const std::string_view data =
        nul == std::string::npos ? std::string_view() : std::string_view(script).substr(nul + 1);
    size_t at = 0;
    // Hands out the reply lines in order, each ending in CRLF whether the script used LF or CRLF.
    auto next = [&](std::string& line) {
        if (at >= replies.size())
            return false;
        size_t end = replies.find('\n', at);
        if (end == std::string_view::npos)
            end = replies.size();
        line = std::string(replies.substr(at, end - at));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        line += "\r\n";
        at = end + 1;
        return true;
    };
    std::string line, pending, command;
    // The first reply line is the greeting, sent before any command is read.
    if (!next(line) || !SendAll(fd, line))
        return;
    while (ReadCommand(fd, pending, command)) {
        if (StartsWith(command, "EPSV") || StartsWith(command, "PASV")) {
            // A data connection still waiting belongs to an earlier request.
            pollfd p{m_dataListener, POLLIN, 0};
            while (::poll(&p, 1, 0) > 0) {
                const int stale = ::accept4(m_dataListener, nullptr, nullptr, SOCK_CLOEXEC);
                if (stale < 0)
                    break;
                ::close(stale);
            }
        }
        // Passive-mode requests are answered here and use up no script line; for data port 50000
        // the PASV reply ends "127,0,0,1,195,80", because 195 * 256 + 80 = 50000.
        if (StartsWith(command, "EPSV")) {
            line =
                "229 Entering Extended Passive Mode (|||" + std::to_string(m_dataPort) + "|)\r\n";
        } else if (StartsWith(command, "PASV")) {
            line = "227 Entering Passive Mode (127,0,0,1," + std::to_string(m_dataPort >> 8) + "," +
                   std::to_string(m_dataPort & 0xFF) + ")\r\n";
        } else if (!next(line)) {
            return; // out of replies: the connection ends
        }
        if (!SendAll(fd, line))
            return;
        const bool transfer = StartsWith(command, "MLSD") || StartsWith(command, "LIST") ||
                              StartsWith(command, "NLST") || StartsWith(command, "RETR");
        // Only a transfer whose scripted reply is preliminary (1xx) gets the data, sent on one
        // accepted data connection; if none arrives within WAIT_MS the data is skipped, but the
        // next line is still sent as the closing reply.
        if (transfer && line[0] == '1') {
            pollfd p{m_dataListener, POLLIN, 0};
            if (::poll(&p, 1, WAIT_MS) > 0) {
                const int d = ::accept4(m_dataListener, nullptr, nullptr, SOCK_CLOEXEC);
                if (d >= 0) {
                    SendAll(d, data);
                    ::close(d);
                }
            }
            // The transfer's closing reply comes unasked.
            if (!next(line) || !SendAll(fd, line))
                return;
        }
    }
}

} // namespace netkit_fuzz
