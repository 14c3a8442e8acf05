// LocalServer: starts and stops the peers of the network tests.
#include "LocalServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts and stops helper processes for the network tests. A server object takes its port from
// FreePort or from the caller. Start puts that port in place of "{port}" in the arguments and
// spawns the program with stdout and stderr on /dev/null and the test's environ. It then probes
// the port until it accepts, the child exits, or 15 seconds pass, and the destructor stops and
// reaps whatever child m_pid still names. RunToEnd works apart from any object: it runs one
// program to its exit, with optional files for stdin and stdout.
extern char** environ;

namespace netkit_test {

namespace {

// Answers whether a TCP connect to the loopback port succeeds at this moment, using a new socket
// for each probe and closing it either way.
bool CanConnect(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// Binding with the port left at 0 makes the kernel choose a free one, which getsockname reads
// back; the socket is closed before returning, and 0 is answered when bind or getsockname fails.
uint16_t LocalServer::FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// args is taken by value so its strings can lend the writable char pointers posix_spawn wants; -1
// covers a failed spawn, a failed wait4 and a child ended by a signal.
int LocalServer::RunToEnd(std::vector<std::string> args, const std::string& in,
                          const std::string& out, rusage* usage)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!in.empty())
        posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
    if (!out.empty())
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    if (rc != 0 || ::wait4(pid, &status, 0, usage) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

LocalServer::LocalServer(std::vector<std::string> args)
{
    m_port = FreePort();
    Start("/usr/bin/python3", std::move(args));
}

LocalServer::LocalServer(const std::string& program, std::vector<std::string> args, uint16_t port)
{
    m_port = port;
    Start(program, std::move(args));
}

void LocalServer::Start(const std::string& program, std::vector<std::string> args)
{
    // Only the first "{port}" in each argument is replaced, e.g. with m_port 40000 the argument
    // "--port={port}" becomes "--port=40000".
    std::vector<std::string> full{program};
    for (auto& a : args) {
        const auto at = a.find("{port}");
        if (at != std::string::npos)
            a.replace(at, 6, std::to_string(m_port));
        full.push_back(a);
    }
    std::vector<char*> argv;
    for (auto& a : full)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&m_pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // On a failed spawn m_pid is -1 and m_ready stays false, so the destructor has nothing to
    // stop.
    if (rc != 0) {
        m_pid = -1;
        return;
    }
    // If the deadline passes, m_pid still holds the child but m_ready stays false, so the test
    // sees a server that is not running while the destructor still stops it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        if (CanConnect(m_port)) {
            m_ready = true;
            return;
        }
        int status;
        // The child is reaped here, so m_pid is cleared and the destructor does not signal it
        // again.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) { // died early
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

LocalServer::~LocalServer()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status;
        ::waitpid(m_pid, &status, 0);
    }
}

} // namespace netkit_test
