// IpcClient: connect, check that the listener is of this user, write the
// frame whole (OStreamSocket), and wait for its one-byte receipt.
#include "platform/ipc/IpcClient.h"

#include "platform/ipc/IpcSocketPath.h"
#include "platform/os/OProcess.h"
#include "platform/os/OStreamSocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace qk {

namespace {

using Clock = std::chrono::steady_clock;

// A connected socket to `path`; -1 with errno set when none.
int Connect(const String& path)
{
    // SOCK_CLOEXEC keeps this descriptor out of the program that Send may start through OProcess.
    // The socket is blocking, so connect waits for the listener's answer.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int r;
    // A signal that interrupts connect makes it fail with EINTR, and it is simply tried again.
    do
        r = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        // close may change errno, so connect's errno is saved and put back; Send reads it to
        // decide whether to retry.
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

// Milliseconds left until `deadline`, truncated and never below zero; a deadline 30.7 ms ahead
// gives 30, one already passed gives 0.
int MillisLeft(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Always returns false, so a caller can write `return SetError(...)`.
bool SetError(String* error, const std::string& text)
{
    if (error)
        *error = String(text);
    return false;
}

} // namespace

ApplicationAddress IpcClient::OwnAddress(const String& application)
{
    ApplicationAddress a;
    char host[256] = {};
    // Passing one byte less than the zeroed buffer keeps the name NUL-terminated even if it is cut
    // short; when the call fails, host is left unset.
    if (::gethostname(host, sizeof host - 1) == 0)
        a.host = String(host);
    a.application = application;
    a.pid = uint32_t(::getpid());
    return a;
}

bool IpcClient::IsListening(const String& application)
{
    const String path = IpcSocketPath::For(application);
    if (path.empty())
        return false;
    return OStreamSocket(Connect(path)).isValid();
}

bool IpcClient::Send(const String& application, const IpcRequest& request, const String& program,
                     const std::vector<std::string>& arguments, int timeoutMs, String* error)
{
    // The request is encoded before anything is started, so a malformed request never launches the
    // program.
    const std::string frame = EncodeIpcFrame(request);
    if (frame.empty())
        return SetError(error, "the request is malformed or too large");
    const String path = IpcSocketPath::For(application);
    if (path.empty())
        return SetError(error, "no private folder for the socket of " + application);
    // One deadline covers both the start-up retries and the wait for the receipt.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool started = false;
    for (;;) {
        OStreamSocket socket(Connect(path));
        if (!socket.isValid()) {
            const int e = errno;
            // Only ENOENT (no socket file), ECONNREFUSED (a file but no listener) and EAGAIN count
            // as "not listening yet"; any other error ends Send.
            if (e != ENOENT && e != ECONNREFUSED && e != EAGAIN)
                return SetError(error, "cannot connect to " + path + ": " + std::strerror(e));
            // The program is started at most once per Send; with the defaults, 10000 ms and
            // RETRY_MS 50 allow about 200 connect attempts.
            if (!started && !program.empty()) {
                OProcess process(program, arguments);
                if (!process.execute(OProcess::OPTION_DETACHED))
                    return SetError(error, "cannot start " + program);
                started = true;
            } else if (!started) {
                return SetError(error, application + " is not running");
            }
            if (MillisLeft(deadline) == 0)
                return SetError(error, application + " did not start listening in time");
            std::this_thread::sleep_for(std::chrono::milliseconds(RETRY_MS));
            continue;
        }
        // The listener's uid must equal this process's effective uid before any byte is written.
        ucred cred{};
        socklen_t len = sizeof cred;
        if (::getsockopt(socket.fd(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
            cred.uid != ::geteuid())
            return SetError(error, "the listener at " + path + " is not of this user");
        if (!socket.write(frame.data(), frame.size()))
            return SetError(error, "the listener closed the connection");
        uint8_t receipt = 0;
        // The receipt wait gets at least 1 ms, so a deadline reached while connecting still lets a
        // listener answer. The listener sends 1 after each frame it decodes.
        if (socket.read(&receipt, 1,
                        std::chrono::milliseconds(std::max(MillisLeft(deadline), 1))) == 1 &&
            receipt == 1)
            return true;
        // Once connected there is no retry: a timeout, a closed connection or any byte other than
        // 1 ends Send.
        return SetError(error, "the listener did not take the request");
    }
}

} // namespace qk
